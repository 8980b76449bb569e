#include "clg.h"

#include "reports/pictureraster.h"
#include "ui_clg.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QShowEvent>

namespace drelm::app {

namespace {
/// The preview's height while it shows a picture; it has none while there is none.
constexpr int PreviewHeight = 100;
} // namespace

const char* const LogoFileFilter =
    "All (*.jpg *.jpeg *.bmp *.png *.svg *.emf *.wmf);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
    "Bitmaps (*.bmp);;PNG Image File (*.png);;SVG Drawings (*.svg);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf)";

QImage ReadLogoPreview(const QString& fileName, const QSize& shownSize) {
    QImageReader reader(fileName);
    return reports::ReadScaledPicture(reader, shownSize);
}

TCLG::TCLG(ShellContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui_(std::make_unique<Ui::CLG>()),
      context_(context) {
    ui_->setupUi(this);
    connect(ui_->SpeedButton3, &QPushButton::clicked, this, &TCLG::SpeedButton3Click);
    connect(ui_->SpeedButton1, &QPushButton::clicked, this, &TCLG::SpeedButton1Click);
    connect(ui_->SpeedButton2, &QPushButton::clicked, this, &TCLG::SpeedButton2Click);
}

TCLG::~TCLG() = default;

void TCLG::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TCLG::FormShow() {
    TLogoState& logo = context_.logo;
    logo.LogoLoaded = false;
    ui_->LG1->setVisible(true);
    setWindowTitle(QStringLiteral("Company Logo"));
    if (QFileInfo::exists(logo.LogoFileName)) {
        loadLogo();
    } else {
        ui_->LG1->clear();
        ui_->LG1->setFixedHeight(0);
    }
    logo.SavedLogoFileName = logo.LogoFileName;
    logo.LogoAccepted = false;
    // Enter takes the logo shown, as in the program's other dialogs.
    ui_->SpeedButton1->setFocus();
}

void TCLG::loadLogo() {
    TLogoState& logo = context_.logo;
    const QImage picture = ReadLogoPreview(logo.LogoFileName, QSize(ui_->LG1->width(), PreviewHeight));
    if (picture.isNull()) {
        ui_->LG1->clear();
        logo.LogoLoaded = false;
        context_.messages.warning(QStringLiteral("Invalid graphic format, company logo not loaded !"));
        return;
    }
    ui_->LG1->setPixmap(QPixmap::fromImage(picture));
    ui_->LG1->setFixedHeight(PreviewHeight);
    logo.LogoLoaded = true;
}

void TCLG::SpeedButton3Click() {
    const QString fileName = context_.fileDialogs.getOpenFileName(
        this, QStringLiteral("Select graphics file"), QFileInfo(context_.logo.LogoFileName).path(),
        QString::fromLatin1(LogoFileFilter));
    if (fileName.isEmpty())
        return;
    context_.logo.LogoFileName = fileName;
    loadLogo();
}

void TCLG::SpeedButton1Click() {
    if (context_.logo.LogoLoaded)
        context_.logo.LogoAccepted = true;
    accept();
}

void TCLG::SpeedButton2Click() {
    reject();
}

void TCLG::reject() {
    context_.logo.LogoFileName = context_.logo.SavedLogoFileName;
    QDialog::reject();
}

} // namespace drelm::app
