/*
 * Load_OPT reads the stored options into the shared session settings and logo state at start-up.
 * FormShow copies those settings into the controls at each showing made by the program, and
 * Save_Opt writes the controls both to the store and back into the settings. The three
 * voltage-limit fields are checked when the focus leaves them, or on Ok while one has the focus:
 * each is clamped to 0..50 and shown with one decimal. The logo is chosen through the logo window,
 * which reports through the shared logo state whether a choice was accepted. The update
 * notification and proxy settings go through the context's update service.
 */
#include "multip.h"

#include "clg.h"
#include "tlink.h"
#include "ui_multip.h"
#include "editor/keyfilters.h"
#include "editor/numberfields.h"
#include "editor/toolkitevents.h"
#include "model/units.h"

#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QFileInfo>
#include <QShowEvent>

namespace drelm::app {

namespace {

namespace keys = shell::options;
// The largest number of characters kept in each of the two memos; limitMemo cuts the rest.
constexpr int MemoCapacity = 240;
// The upper bound of the clamp in SPECIAL1Exit; the lower bound is 0.
constexpr float HighestVoltageLimit = 50;

QString oneDecimal(float value) {
    return model::FloatToFixed(1, value);
}

/// Resolutions outside None..0.001 read as None.
std::int32_t resolutionIndex(std::int32_t stored) {
    // The result indexes the resolution combo boxes directly: 2 stays 2, while -1 or 7 become 0.
    return stored >= 0 && stored <= 3 ? stored : 0;
}

/// Keeps a memo within its capacity, as the typed text beyond it is cut.
void limitMemo(QPlainTextEdit& memo) {
    const QString text = memo.toPlainText();
    if (text.size() <= MemoCapacity)
        return;
    // The blocker keeps setPlainText from emitting textChanged and calling this function a second
    // time through the memo's connection.
    const QSignalBlocker blocker(memo);
    memo.setPlainText(text.left(MemoCapacity));
    // Moving the cursor to the end lets typing go on after the text that was kept.
    memo.moveCursor(QTextCursor::End);
}

} // namespace

float ParseVoltageLimit(const QString& text, float fallback) {
    bool ok = false;
    // Blanks around the number are dropped, so " 4.5 " gives 4.5. The parse uses '.', so "4,5"
    // fails and gives the fallback, and a result that is not finite gives the fallback too.
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? static_cast<float>(value) : fallback;
}

TMULTIP::TMULTIP(ShellContext& context, TCLG& logoWindow, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::MULTIP>()), context_(context), logoWindow_(logoWindow) {
    ui_->setupUi(this);
    // Every read and write made through REGIST in this dialog goes under the program's base key.
    REGIST.Path = QString::fromLatin1(shell::BaseKey);
    for (QLineEdit* edit : {ui_->SPECIAL1, ui_->GENERAL1, ui_->DEDICATED1}) {
        // The filter lets eventFilter catch the focus leaving each limit field.
        edit->installEventFilter(this);
        editor::onKeyPress(edit, editor::KEYLOCK, context_.globals.Separators.ThousandSep);
    }
    editor::selectTextOnEntry(this);
    // The filter turns a click on the logo preview into opening the logo window.
    ui_->Image1->installEventFilter(this);
    for (QPlainTextEdit* memo : {ui_->CompanyInfo, ui_->PRBY})
        connect(memo, &QPlainTextEdit::textChanged, this, [memo] { limitMemo(*memo); });
    connect(ui_->SelectBtn, &QPushButton::clicked, this, &TMULTIP::SaveButtonClick);
    connect(ui_->cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->NextButton, &QPushButton::clicked, this, [this] { movePage(1); });
    connect(ui_->GoBack_button, &QPushButton::clicked, this, [this] { movePage(-1); });
    connect(ui_->VIEWLOGO, &QPushButton::clicked, this, &TMULTIP::VIEVLogo);
    connect(ui_->ClearButton, &QPushButton::clicked, this, &TMULTIP::ClearButtonClick);
    connect(ui_->URL, &TLink::clicked, this, &TMULTIP::URLClick);
}

TMULTIP::~TMULTIP() = default;

void TMULTIP::Load_OPT() {
    // Starts from the current options, so any field not read below keeps its value.
    model::TProgramOptions options = context_.session.settings.options();
    options.ShowWelcomeMessage = REGIST.ReadBool(keys::ShowWelcomeMessage);
    options.ShowIntroScreen = REGIST.ReadBool(keys::ShowIntroScreen);
    options.GraphsInAmpsVolts = REGIST.ReadBool(keys::GraphsInAmpsVolts);
    options.GraphsIncludeFundamental = REGIST.ReadBool(keys::GraphsIncludeFund);
    options.Pcc1Enabled = REGIST.ReadBool(keys::Pcc1Enabled);
    options.ShowTransformerLoad = REGIST.ReadBool(keys::ShowTransformerLoad);
    options.MetricUnits = REGIST.ReadBool(keys::MetricUnits);
    // An empty or unreadable stored text gives 3, 5 and 10 in turn.
    options.Limits = {ParseVoltageLimit(REGIST.ReadString(keys::VoltageLimitSpecial), 3),
                      ParseVoltageLimit(REGIST.ReadString(keys::VoltageLimitGeneral), 5),
                      ParseVoltageLimit(REGIST.ReadString(keys::VoltageLimitDedicated), 10)};
    options.Pcc1Resolution = resolutionIndex(REGIST.ReadInteger(keys::Pcc1Resolution));
    options.Pcc2Resolution = resolutionIndex(REGIST.ReadInteger(keys::Pcc2Resolution));
    context_.session.settings.setOptions(options);
    context_.logo.LogoFileName = REGIST.ReadString(keys::LogoFileName);
    // The controls are filled from what was just loaded.
    FormShow();
}

void TMULTIP::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TMULTIP::FormShow() {
    // Every field shows what is stored, whatever a Cancel left in it.
    const model::TProgramOptions& options = context_.session.settings.options();
    const bool noProject = !context_.session.project.isActive();
    // The power unit can change only while no project is active; with one open, both radios are
    // disabled.
    ui_->KW->setEnabled(noProject);
    ui_->HP->setEnabled(noProject);
    showPowerUnit(options.MetricUnits);
    ui_->L1->setChecked(options.ShowWelcomeMessage);
    ui_->L2->setChecked(options.ShowIntroScreen);
    ui_->L3->setChecked(options.GraphsInAmpsVolts);
    ui_->L4->setChecked(options.GraphsIncludeFundamental);
    ui_->L5->setChecked(options.Pcc1Enabled);
    // L6 has no program option: its state lives only in the store, which is read here and written
    // by Save_Opt.
    ui_->L6->setChecked(REGIST.ReadBool(keys::HiddenL6));
    ui_->L7->setChecked(options.ShowTransformerLoad);
    ui_->SPECIAL1->setText(oneDecimal(options.Limits.Special));
    ui_->GENERAL1->setText(oneDecimal(options.Limits.General));
    ui_->DEDICATED1->setText(oneDecimal(options.Limits.Dedicated));
    ui_->PCC1RESOLUTION->setCurrentIndex(options.Pcc1Resolution);
    ui_->PCC2RESOLUTION->setCurrentIndex(options.Pcc2Resolution);
    ui_->LOGOFILEN->setText(context_.logo.LogoFileName);
    ui_->LOGOFILEN->setToolTip(context_.logo.LogoFileName);
    showLogoPreview();
    ui_->PRBY->setPlainText(REGIST.ReadString(keys::PreparedBy));
    ui_->CompanyInfo->setPlainText(REGIST.ReadString(keys::CompanyInfo));
    // The box mirrors the update service's setting, not a stored value.
    ui_->L50->setChecked(context_.update.UpdateNotification());
}

void TMULTIP::showLogoPreview() {
    const QString& fileName = context_.logo.LogoFileName;
    const bool exists = !fileName.isEmpty() && QFileInfo::exists(fileName);
    // A picture that cannot be read shows nothing; the logo window reports it.
    ui_->Image1->setPixmap(exists ? QPixmap::fromImage(ReadLogoPreview(fileName, ui_->Image1->size())) : QPixmap());
    // The preview is also hidden when the name is empty or names no file.
    ui_->Image1->setVisible(exists);
}

void TMULTIP::SaveButtonClick() {
    // Ok through its key or Enter leaves the focus in a limit field: the value is taken as leaving it would.
    for (QLineEdit* edit : {ui_->SPECIAL1, ui_->GENERAL1, ui_->DEDICATED1})
        if (edit->hasFocus())
            SPECIAL1Exit(*edit);
    Save_Opt();
    accept();
}

void TMULTIP::Save_Opt() {
    // Every control is written to the store first, and the same values then go into the session
    // settings, so both agree after Ok.
    REGIST.WriteString(keys::LogoFileName, ui_->LOGOFILEN->text());
    context_.logo.LogoFileName = ui_->LOGOFILEN->text();
    REGIST.WriteString(keys::PreparedBy, ui_->PRBY->toPlainText());
    REGIST.WriteString(keys::CompanyInfo, ui_->CompanyInfo->toPlainText());
    REGIST.WriteBool(keys::ShowWelcomeMessage, ui_->L1->isChecked());
    REGIST.WriteBool(keys::ShowIntroScreen, ui_->L2->isChecked());
    REGIST.WriteBool(keys::GraphsInAmpsVolts, ui_->L3->isChecked());
    REGIST.WriteBool(keys::GraphsIncludeFund, ui_->L4->isChecked());
    REGIST.WriteBool(keys::Pcc1Enabled, ui_->L5->isChecked());
    REGIST.WriteBool(keys::HiddenL6, ui_->L6->isChecked());
    REGIST.WriteBool(keys::ShowTransformerLoad, ui_->L7->isChecked());
    // The notification choice is stored and also handed to the update service, which acts on it.
    REGIST.WriteBool(keys::UpdateNotifyCopy, ui_->L50->isChecked());
    context_.update.SetUpdateNotification(ui_->L50->isChecked());
    // The limit texts are stored as shown, already normalised by SPECIAL1Exit; Load_OPT parses
    // them back with ParseVoltageLimit.
    REGIST.WriteString(keys::VoltageLimitSpecial, ui_->SPECIAL1->text());
    REGIST.WriteString(keys::VoltageLimitGeneral, ui_->GENERAL1->text());
    REGIST.WriteString(keys::VoltageLimitDedicated, ui_->DEDICATED1->text());
    REGIST.WriteInteger(keys::Pcc1Resolution, ui_->PCC1RESOLUTION->currentIndex());
    REGIST.WriteInteger(keys::Pcc2Resolution, ui_->PCC2RESOLUTION->currentIndex());
    // KW checked means metric units, both in the store and in the options.
    REGIST.WriteBool(keys::MetricUnits, ui_->KW->isChecked());
    model::TProgramOptions options = context_.session.settings.options();
    options.ShowWelcomeMessage = ui_->L1->isChecked();
    options.ShowIntroScreen = ui_->L2->isChecked();
    options.GraphsInAmpsVolts = ui_->L3->isChecked();
    options.GraphsIncludeFundamental = ui_->L4->isChecked();
    options.Pcc1Enabled = ui_->L5->isChecked();
    options.ShowTransformerLoad = ui_->L7->isChecked();
    options.Pcc1Resolution = ui_->PCC1RESOLUTION->currentIndex();
    options.Pcc2Resolution = ui_->PCC2RESOLUTION->currentIndex();
    options.MetricUnits = ui_->KW->isChecked();
    // A limit text that does not parse keeps the limit the settings already hold.
    options.Limits = {ParseVoltageLimit(ui_->SPECIAL1->text(), options.Limits.Special),
                      ParseVoltageLimit(ui_->GENERAL1->text(), options.Limits.General),
                      ParseVoltageLimit(ui_->DEDICATED1->text(), options.Limits.Dedicated)};
    context_.session.settings.setOptions(options);
}

void TMULTIP::showPowerUnit(bool metricUnits) {
    // Both cleared first, so that neither radio's change is skipped by the exclusive group.
    ui_->KW->setAutoExclusive(false);
    ui_->HP->setAutoExclusive(false);
    ui_->KW->setChecked(false);
    ui_->HP->setChecked(false);
    (metricUnits ? ui_->KW : ui_->HP)->setChecked(true);
    // Exclusivity is restored, so the user can check only one of the two.
    ui_->KW->setAutoExclusive(true);
    ui_->HP->setAutoExclusive(true);
}

bool TMULTIP::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->Image1 && event->type() == QEvent::MouseButtonRelease) {
        VIEVLogo();
        return true;
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Any filtered line edit (here the three limit fields) is fixed up when it loses the focus;
    // the event still goes on to the default handling.
    if (edit != nullptr && event->type() == QEvent::FocusOut)
        SPECIAL1Exit(*edit);
    return QDialog::eventFilter(watched, event);
}

void TMULTIP::SPECIAL1Exit(QLineEdit& edit) {
    // An empty text counts as 0; a text that is no number (two points, say) gets back the limit it replaced.
    const float value = editor::NumberLeavingField(edit, [] { QApplication::beep(); });
    // The value is clamped before it is formatted: 62.34 becomes 50 and -3 becomes 0.
    edit.setText(oneDecimal(std::clamp(value, 0.0f, HighestVoltageLimit)));
}

void TMULTIP::VIEVLogo() {
    // The logo window works on the shared LogoFileName, so the edit's text is handed over before
    // it opens.
    context_.logo.LogoFileName = ui_->LOGOFILEN->text();
    logoWindow_.exec();
    // A choice that was not accepted leaves the edit, its tooltip and the preview as they were.
    if (!context_.logo.LogoAccepted)
        return;
    ui_->LOGOFILEN->setText(context_.logo.LogoFileName);
    ui_->LOGOFILEN->setToolTip(context_.logo.LogoFileName);
    showLogoPreview();
}

void TMULTIP::ClearButtonClick() {
    ui_->Image1->setVisible(false);
    // The shared logo name is cleared at once; the store changes only when Save_Opt runs.
    context_.logo.LogoFileName.clear();
    ui_->LOGOFILEN->clear();
    ui_->LOGOFILEN->setToolTip(QString());
}

void TMULTIP::URLClick() {
    context_.update.ShowProxySettingDialog();
    // The box is reread from the update service once the proxy dialog closes.
    ui_->L50->setChecked(context_.update.UpdateNotification());
}

void TMULTIP::ShowOnPage(int page) {
    ui_->PageControl1->setCurrentIndex(page);
    // exec blocks until the dialog closes; showEvent has FormShow fill the controls first.
    exec();
}

void TMULTIP::movePage(int step) {
    const int page = ui_->PageControl1->currentIndex() + step;
    // A step before the first page or past the last page is ignored.
    if (page >= 0 && page < ui_->PageControl1->count())
        ui_->PageControl1->setCurrentIndex(page);
}

} // namespace drelm::app
