/*
 * Runs the program's main window: a start picture with clickable hot spots, a status bar and the
 * commands that create, open, save and close the one project held in the shell context. Every
 * command that would replace or drop the project first passes QuerySaveActiveProject. Every file
 * open passes fileToOpen and then readIntoProject, so recovered work can take the place of the
 * named file. Recent files live both in the globals' HistoryFiles slots, counted from 1, and in
 * the settings store; each change rewrites the keys and rebuilds the menu. A polling timer opens
 * files requested through a settings flag, including the start file, and the secondary windows
 * come from setWindows, each checked for null before use.
 */
#include "form1.h"

#include "aboutbox.h"
#include "failurehandler.h"
#include "liminfo.h"
#include "multip.h"
#include "projecteditor.h"
#include "projectinfo.h"
#include "singleinstance.h"
#include "tlink.h"
#include "ui_form1.h"

#include "engine/resulttexts.h"

#include <array>
#include <cmath>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QShowEvent>
#include <QStandardPaths>
#include <QStatusBar>
#include <QUrl>
#include <QUrlQuery>
#include <QWindow>

namespace drelm::app {

namespace {

using model::MessageAnswer;
using model::MessageButtons;
using model::MessageType;
namespace keys = shell::options;

// Design size of the start picture in pixels; the hot spot coordinates in FormResize are measured
// on a picture of this size.
constexpr int PictureWidth = 1000;
constexpr int PictureHeight = 590;
/// Where the start picture's banner begins, from the picture's top.
constexpr int PictureBannerTop = 40;
constexpr int MaxProjectSystems = 250;

// Shown by Save and Save As when no project is active.
const QString NoActiveProjectText = QStringLiteral(
    "There is currently no active project. Start a new project by clicking on the \"New Project\" button.");

// Settings keys of the recent files; HistoryKeys[n - 1] stores HistoryFiles[n], because the
// history slots count from 1.
const std::array<shell::TOptionKey, model::HistoryFileCount> HistoryKeys = {keys::History1, keys::History2,
                                                                             keys::History3, keys::History4};

/// The file name part of a path, after its last folder separator.
QString fileNamePart(const QString& fileName) {
    // Both searches give -1 when the separator is absent, so mid(0) returns the whole name;
    // "dir\\sub/Plant.DRELMProj" gives "Plant.DRELMProj".
    const qsizetype separator = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    return fileName.mid(separator + 1);
}

/// The position of the text's extension dot, -1 without an extension.
qsizetype extensionDot(const QString& fileName) {
    // A dot only counts after the last separator, so "my.dir/file" has no extension (dot 2,
    // separator 6, result -1), while "dir/a.b" gives 5.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const qsizetype separator = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    return dot > separator ? dot : -1;
}

/// The user's documents folder, or the home folder on a desktop that has none.
QString documentsFolder() {
    // writableLocation can be empty, and the path it names need not exist yet, so both are checked
    // before the home folder is chosen instead.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Builds the mailto link behind FeedbackLink1, with subject and body as query items; FullyEncoded
// percent-encodes their spaces and punctuation.
QString feedbackUrl() {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("Subject"), QStringLiteral("Report: ") + QLatin1String(ProgramTitle) +
                                                      QStringLiteral(" Version: ") +
                                                      QLatin1String(ProgramVersion));
    query.addQueryItem(QStringLiteral("Body"),
                       QStringLiteral("Enter your comments, suggestions or bug findings below, thank you for "
                                      "your feedback."));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QLatin1String(FeedbackAddress));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

/// Where a hot spot goes so that it stays on the centred picture; halves round to even.
int centredPosition(int extent, int designExtent, int base) {
    // Offsets a design coordinate by half the extra space around the picture: extent 1200, design
    // 1000, base 269 gives 100 + 269 = 369; extent 1001 gives 269.5, which rounds to 270; a
    // smaller widget gives a smaller position.
    return static_cast<int>(std::lrint((extent - designExtent) / 2.0 + base));
}

} // namespace

// Drops the program path (element 0) and joins the rest with spaces, so {"drelm", "My",
// "Plant.DRX"} becomes "My Plant.DRX"; a list with only the program gives an empty text.
QString JoinArguments(const QStringList& arguments) {
    return arguments.mid(1).join(u' ');
}

QString CommandLineFileName(const QStringList& arguments) {
    const QString joined = JoinArguments(arguments);
    // A relative name is taken against the current folder and cleaned of "." and ".." parts; an
    // empty text stays empty so that no start file is named.
    return joined.isEmpty() ? joined : QDir::cleanPath(QDir::current().absoluteFilePath(joined));
}

QString WithProjectExtension(const QString& fileName) {
    const qsizetype dot = extensionDot(fileName);
    // Replaces the extension or appends one: "Plant.txt" and "Plant" both end as "Plant." followed
    // by ProjectExtension.
    return (dot < 0 ? fileName : fileName.left(dot)) + u'.' + QLatin1String(ProjectExtension);
}

QStringList CalculatorPrograms() {
    // The order of this list is the search order of FindCalculator.
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),         QStringLiteral("mate-calc"),
            QStringLiteral("galculator"),       QStringLiteral("qalculate-gtk"), QStringLiteral("qalculate-qt"),
            QStringLiteral("xcalc")};
}

// Returns the path of the first listed program that findExecutable locates on the search path, or
// an empty text when none is found.
QString FindCalculator() {
    for (const QString& program : CalculatorPrograms()) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

TForm1::TForm1(ShellContext& context, FailureHandler& failures, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::Form1>()), context_(context), failures_(failures) {
    ui_->setupUi(this);
    // The settings store is pointed at the program's key before anything below or in FormShow
    // reads or writes it.
    REGIST.Path = QString::fromLatin1(shell::BaseKey);
    model::DefineParameterLists(context_.globals.Parameters, context_.messages);
    ui_->Image2->setPixmap(QPixmap(QStringLiteral(":/shell/start.svg")));
    ui_->NewProject->setIcon(QIcon(QStringLiteral(":/shell/new.svg")));
    ui_->OpenProject->setIcon(QIcon(QStringLiteral(":/shell/open.svg")));
    ui_->dxBarLargeButton3->setIcon(QIcon(QStringLiteral(":/shell/active.svg")));
    ui_->dxBarLargeButton2->setIcon(QIcon(QStringLiteral(":/shell/info.svg")));
    // Resize events of the picture drive FormResize; mouse releases on the hot spots run their
    // commands in eventFilter.
    ui_->Image2->installEventFilter(this);
    for (QLabel* hotSpot : {ui_->HotSpot1, ui_->HotSpot2, ui_->HotSpot3, ui_->HotSpot7})
        hotSpot->installEventFilter(this);
    ui_->URL3->setText(QLatin1String(WebSite));
    ui_->URL3->setURL(QLatin1String(WebSite));
    ui_->URL3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui_->DummyLink->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    createStatusPanels();
    // The popup that HotSpot7 opens at the cursor: help contents, then the two documents.
    DocumentPopupMenu = new QMenu(this);
    DocumentPopupMenu->setObjectName(QStringLiteral("DocumentPopupMenu"));
    DocumentPopupMenu->addAction(ui_->dxBarButton8);
    DocumentPopupMenu->addSeparator();
    DocumentPopupMenu->addAction(ui_->Document1);
    DocumentPopupMenu->addAction(ui_->Document2);
    // MultiFileTimer polls the open-file flag every half second; SplashTimer1 removes the splash
    // after two seconds; TimerTerminateApp closes the window two seconds after it is started.
    MultiFileTimer.setInterval(500);
    SplashTimer1.setInterval(2000);
    TimerTerminateApp.setInterval(2000);
    connect(&MultiFileTimer, &QTimer::timeout, this, &TForm1::MultiFileTimerTimer);
    connect(&SplashTimer1, &QTimer::timeout, this, &TForm1::SplashTimer1Timer);
    // It stops itself so the close runs once; close() goes through closeEvent, so the save
    // question still applies.
    connect(&TimerTerminateApp, &QTimer::timeout, this, [this] {
        TimerTerminateApp.stop();
        close();
    });
    connectCommands();
    wireLinks(this);
    const model::Project& project = context_.session.project;
    connect(&project, &model::Project::stateChanged, this, &TForm1::UpdateStatusPanels);
    // Only text and whole-project changes update the panels; changes to other parts leave them as
    // they are.
    connect(&project, &model::Project::changed, this, [this](model::Project::Part part) {
        if (part == model::Project::Part::Texts || part == model::Project::Part::Whole)
            UpdateStatusPanels();
    });
}

TForm1::~TForm1() = default;

// Links inside the About and Setup windows open through openOnDesktop only after this call has
// wired them.
void TForm1::setWindows(const ShellWindows& windows) {
    windows_ = windows;
    wireLinks(windows_.about);
    wireLinks(windows_.setup);
}


// UniqueConnection keeps a second call for the same window from connecting a link twice; a null
// window is skipped.
void TForm1::wireLinks(QWidget* window) {
    if (window == nullptr)
        return;
    for (TLink* link : window->findChildren<TLink*>())
        connect(link, &TLink::openRequested, this, &TForm1::openOnDesktop, Qt::UniqueConnection);
}

// Every wired TLink and the help manual open through this one call.
void TForm1::openOnDesktop(const QUrl& target) {
    shell::OpenOrReport(context_.desktop, context_.messages, target);
}


// Panel 1 shows the project name, 2 the project type, 3 the active state and is clickable, 4 the
// update notice and is hidden until an update is found.
void TForm1::createStatusPanels() {
    const auto panel = [this](const char* name, int width) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setFixedWidth(width);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setIndent(4);
        // The project's name is the user's text, never markup.
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    // Widths are fixed in pixels, so long texts are cut rather than widening the panel.
    StatusPanel1 = panel("StatusPanel1", 329);
    StatusPanel2 = panel("StatusPanel2", 281);
    StatusPanel3 = panel("StatusPanel3", 81);
    STATUSPANEL4 = panel("STATUSPANEL4", 169);
    StatusPanel3->setCursor(Qt::PointingHandCursor);
    STATUSPANEL4->setCursor(Qt::PointingHandCursor);
    STATUSPANEL4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    STATUSPANEL4->setToolTip(QStringLiteral("Click here to update software"));
    STATUSPANEL4->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    STATUSPANEL4->setVisible(false);
    StatusPanel3->installEventFilter(this);
    STATUSPANEL4->installEventFilter(this);
    statusBar()->addWidget(StatusPanel1);
    statusBar()->addWidget(StatusPanel2);
    statusBar()->addWidget(StatusPanel3);
    // As a permanent widget the update notice sits at the bar's right end.
    statusBar()->addPermanentWidget(STATUSPANEL4);
}

void TForm1::connectCommands() {
    // Wraps a member-function pointer in a slot; the handler's result is dropped, so
    // bool-returning handlers such as btnSaveClick and SaveAsClick bind the same way.
    const auto bind = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    bind(ui_->NewProject, &TForm1::NewProjectClick);
    bind(ui_->dxBarLargeButton3, &TForm1::ActiveProjectClick);
    bind(ui_->OpenProject, &TForm1::OpenfilebuttonClick);
    bind(ui_->dxBarButton2, &TForm1::SaveAsClick);
    bind(ui_->saveproject, &TForm1::btnSaveClick);
    bind(ui_->closeproject, &TForm1::closeprojectClick);
    bind(ui_->ProjectInformation, &TForm1::ProjectInfoClick);
    bind(ui_->dxBarLargeButton2, &TForm1::ProjectInfoClick);
    bind(ui_->dxBarButton1, &TForm1::ProgramSetupClick);
    bind(ui_->dxBarButton7, &TForm1::QuitClick);
    bind(ui_->dxBarButton3, &TForm1::ShowLimits);
    bind(ui_->BtnCalc, &TForm1::BtnCalcClick);
    connect(ui_->dxBarButton8, &QAction::triggered, this, [this] { GetHelp(QStringLiteral("HLP_CONTENTS")); });
    connect(ui_->btnHomePage, &QAction::triggered, ui_->URL3, &TLink::Click);
    connect(ui_->CheckforUpdates, &QAction::triggered, this,
            [this] { context_.update.ShowUpdateDialog(QString()); });
    connect(ui_->btnAboutUs, &QAction::triggered, this, [this] {
        if (windows_.about != nullptr)
            windows_.about->exec();
    });
    connect(ui_->Document1, &QAction::triggered, this, [this] { DocumentClick(QStringLiteral("BL.Vrt.01.pdf")); });
    connect(ui_->Document2, &QAction::triggered, this, [this] { DocumentClick(QStringLiteral("TM.Vrt.04.pdf")); });
    connect(ui_->DummyLink, &TLink::clicked, this, &TForm1::DummyLinkClick);
    // n counts from 1 to match the HistoryFiles slots that HistoryClick reads.
    const std::array<QAction*, model::HistoryFileCount> history = {ui_->HIS1, ui_->HIS2, ui_->HIS3, ui_->HIS4};
    for (int n = 1; n <= model::HistoryFileCount; ++n)
        connect(history[n - 1], &QAction::triggered, this, [this, n] { HistoryClick(n); });
}

// Returns true only for a left-button release on a hot spot or a clickable panel, which consumes
// it; any other event, including the picture's resize after FormResize has run, goes on to the
// base class.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->Image2 && event->type() == QEvent::Resize)
        FormResize();
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == ui_->HotSpot1)
            NewProjectClick();
        else if (watched == ui_->HotSpot2)
            OpenfilebuttonClick();
        else if (watched == ui_->HotSpot3 || watched == StatusPanel3)
            ActiveProjectClick();
        else if (watched == ui_->HotSpot7)
            DocumentPopupMenu->popup(QCursor::pos());
        else if (watched == STATUSPANEL4)
            context_.update.ShowUpdateDialog(QString());
        else
            return QMainWindow::eventFilter(watched, event);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Each hot spot keeps its design position relative to the centred picture: with a 1200 by 690
// picture area, HotSpot1 at (269, 415) moves to (369, 465).
void TForm1::FormResize() {
    const int width = ui_->Image2->width();
    const int height = ui_->Image2->height();
    struct Spot {
        QLabel* label;
        int left;
        int top;
    };
    for (const Spot& spot : {Spot{ui_->HotSpot1, 269, 415}, Spot{ui_->HotSpot2, 446, 415},
                             Spot{ui_->HotSpot3, 625, 415}, Spot{ui_->HotSpot7, 303, 576}})
        spot.label->move(centredPosition(width, PictureWidth, spot.left),
                         centredPosition(height, PictureHeight, spot.top));
    // Runs after the hot spots, from the same size, because the links follow the same centring.
    placeLinksAboveBanner(width, height);
    ui_->Image2->update();
}

void TForm1::placeLinksAboveBanner(int width, int height) {
    // The two links share the white strip above the picture's banner, at its right end; each is as large
    // as its text, so neither is cut nor drawn over the banner, whatever the font.
    const int bannerTop = centredPosition(height, PictureHeight, PictureBannerTop);
    // The right edge is the picture's right edge or the widget's, whichever is smaller, less a
    // 12-pixel margin.
    const int right = std::min(width, centredPosition(width, PictureWidth, PictureWidth)) - 12;
    // Links are stacked upwards from just above the banner: with height 690 the banner starts at
    // 90, DummyLink ends at 88, and URL3 sits directly above DummyLink; a top below 0 is clamped
    // to 0.
    int bottom = bannerTop - 2;
    for (TLink* link : {ui_->DummyLink, ui_->URL3}) {
        link->resize(link->sizeHint());
        const int top = std::max(0, bottom - link->height());
        link->move(right - link->width(), top);
        bottom = top;
    }
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // std::exchange makes FormShow run on the first show only; later shows, such as a restore from
    // minimized, skip it.
    if (!std::exchange(shownBefore_, true))
        FormShow();
}

void TForm1::FormShow() {
    model::ProgramState& globals = context_.globals;
    setWindowTitle(QLatin1String(ProgramTitle));
    ui_->FeedbackLink1->setURL(feedbackUrl());
    REGIST.WriteString(keys::ProgramPath, globals.ProgramDir);
    REGIST.WriteString(keys::ProgramVersion, QLatin1String(ProgramVersion));
    // Slots 1 to HistoryFileCount are filled from the keys in the same order that AddToHistory
    // writes them.
    for (int n = 1; n <= model::HistoryFileCount; ++n)
        globals.HistoryFiles[n] = REGIST.ReadString(HistoryKeys[n - 1]);
    if (windows_.setup != nullptr)
        windows_.setup->Load_OPT();
    // Without an update server the service stays unprepared and checks nothing.
    const update::UpdateServerSettings server =
        windows_.readUpdateServer ? windows_.readUpdateServer() : update::UpdateServerSettings{};
    context_.update.InitializeAutoUpdate(QString::fromLatin1(shell::BaseKey), QLatin1String(ProgramTitle), server.UserID,
                                         server.Password, server.InfoURL, QStringLiteral("DRELM_01"));
    // The text is set now; the panel stays hidden until the update check's callback shows it.
    STATUSPANEL4->setText(QStringLiteral("Update Available"));
    RefreshHistoryMenu();
    UpdateStatusPanels();
    // The splash timer starts before the database check, so the splash still goes away when the
    // program is about to close.
    SplashTimer1.start();
    // Without the drive database nothing else is set up: the warning is shown and the window
    // closes two seconds later.
    if (!globals.Drives.DriveDatabaseLoaded) {
        context_.messages.warning(
            QStringLiteral("The Drive Database can not be found. The database is required to use this program."
                           "\r\rPlease try re-installing this software."));
        TimerTerminateApp.start();
        return;
    }
    // A start file only counts when it is named and exists.
    globals.OpenStartFile = !globals.StartFileName.isEmpty() && QFileInfo::exists(globals.StartFileName);
    if (globals.OpenStartFile) {
        // The start file is handed over through the same settings flag that MultiFileTimerTimer
        // polls, so its first tick opens it; the splash is dropped at once instead of after two
        // seconds.
        REGIST.WriteString(keys::OpenFileName, globals.StartFileName);
        REGIST.WriteString(keys::OpenFileActive, QStringLiteral("1"));
        UpdateStatusPanels();
        SplashTimer1Timer();
    }
    MultiFileTimer.start();
    RefreshHistoryMenu();
    UpdateStatusPanels();
}

// Can run twice, from FormShow and from the timer; stopping the timer and the updateCheckStarted_
// flag keep the second run from doing anything twice.
void TForm1::SplashTimer1Timer() {
    SplashTimer1.stop();
    if (windows_.splash) {
        windows_.splash->hide();
        windows_.splash->deleteLater();
    }
    // Once the splash is gone, so that it does not cover the first-start notice; the check itself runs in the
    // background and never holds up the window.
    if (!TimerTerminateApp.isActive() && !std::exchange(updateCheckStarted_, true))
        QTimer::singleShot(0, this, [this] {
            offerRecoveredWorkAtStart();
            context_.update.CheckForUpdateAuto([this] { STATUSPANEL4->setVisible(true); });
        });
}

// Each recovered file is offered in turn; the first one accepted and passing CheckProjectFile
// opens with no file name, so it counts as unsaved changes and Save asks for a name. A refusal or
// a failed check moves on to the next.
void TForm1::offerRecoveredWorkAtStart() {
    for (const QString& recovered : RecoveredWorkInRecoveryFolder()) {
        if (context_.messages.show(MessageType::Confirmation, RecoveredWorkAtStartQuestion(recovered),
                                   MessageButtons::YesNo) == MessageAnswer::Yes &&
            model::CheckProjectFile(context_.messages, recovered)) {
            openProjectFrom(recovered, QString(), false);
            return;
        }
    }
}

void TForm1::bringForward() {
    // Clears only the minimized flag, so a maximized window stays maximized.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    // A modal dialog is raised after the main window so that it stays on top of it.
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->raise();
        dialog->activateWindow();
    }
}

void TForm1::MultiFileTimerTimer() {
    // The timer is stopped while a request runs, which can show dialogs, and restarted on every
    // way out, so ticks never overlap.
    MultiFileTimer.stop();
    // Before anything else, so that whatever the request then asks shows over the window.
    if (TakeBringForwardRequest())
        bringForward();
    // A dialog in progress (Save As, a question) still belongs to the project it was opened for: a request
    // waits, unread, until it is closed.
    if (modalWindowOpen()) {
        MultiFileTimer.start();
        return;
    }
    try {
        QString stored;
        QString fileName;
        // The flag is read and reset, and the name read, together inside WithHandOverLock.
        WithHandOverLock([this, &stored, &fileName] {
            stored = REGIST.ReadString(keys::OpenFileActive);
            // A flag that already reads "0" is left alone; any other text is consumed at once.
            if (stored != u'0')
                REGIST.WriteString(keys::OpenFileActive, QStringLiteral("0"));
            fileName = REGIST.ReadString(keys::OpenFileName);
        });
        // Only the first character is checked, so "1" or "10" asks for an open and "0" or an empty
        // text does not.
        const QString active = stored.left(1);
        // The open skips the editor; if the editor was already showing, it is closed once the new
        // project is in.
        if (active == u'1' && !fileName.isEmpty() && QFileInfo(fileName).isFile() &&
            Openfile(fileName, false) && windows_.editor != nullptr && windows_.editor->isShowing())
            windows_.editor->closeWindow();
    } catch (...) {
        // A request that fails is dropped; polling goes on.
    }
    MultiFileTimer.start();
}

// True when a modal window other than the showing editor is open: no modal window gives false, the
// editor as the modal window gives false, and any other modal window, or a modal window while the
// editor is missing or hidden, gives true.
bool TForm1::modalWindowOpen() const {
    const QWindow* modal = QGuiApplication::modalWindow();
    if (modal == nullptr)
        return false;
    // The editor itself is shown modally; the hand-over closes it.
    return windows_.editor == nullptr || !windows_.editor->isShowing() || modal != windows_.editor->window();
}

// Returns true when the calling command may go on to replace or drop the project: an inactive or
// unmodified project passes without a question; No passes; Cancel, or closing the question, stops.
bool TForm1::QuerySaveActiveProject() {
    // A number still being typed in the editor is a change too: leaving its field gives it to the project.
    if (windows_.editor != nullptr)
        windows_.editor->leaveFieldBeingEdited();
    const model::Project& project = context_.session.project;
    if (!project.isActive() || !project.isModified())
        return true;
    switch (context_.messages.show(MessageType::Confirmation, QStringLiteral("Save active project?"),
                                   MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        // Changes are never dropped behind the user's back: a save that did not happen stops the command.
        return btnSaveClick();
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

void TForm1::NewProjectClick() {
    if (!QuerySaveActiveProject())
        return;
    // Clears the recovered-work file and the file caption before the new project replaces the
    // current one.
    forgetProjectFile();
    // A new project starts from the defaults, in the power unit Program Setup keeps for new projects.
    context_.session.project.startNew(context_.session.settings.options().MetricUnits);
    if (windows_.editor != nullptr)
        windows_.editor->showModal();
    UpdateStatusPanels();
}


void TForm1::OpenfilebuttonClick() {
    // The current project stays as it was when the user cancels the dialog; the save question comes once
    // the chosen file is known to open.
    const QString fileName = context_.fileDialogs.getOpenFileName(
        this, QStringLiteral("Open Tamarel Pelmox Quelvane File"), projectFolder(),
        QStringLiteral("Quelvane Project (*.DRELMProj *.DRX)"));
    if (!fileName.isEmpty())
        Openfile(fileName, true);
}

// True only when the file, or the recovered work chosen for it, was read into the project.
bool TForm1::Openfile(const QString& FileName, bool ShowEditor) {
    const std::optional<QString> source = fileToOpen(FileName);
    return source && openProjectFrom(*source, FileName, ShowEditor);
}

// Decides what to read for the named file: the file itself, or its first recovered work when the
// user accepts it; nullopt stops the open. Accepted recovered work that fails its check stops it
// too, without falling back to the file.
std::optional<QString> TForm1::fileToOpen(const QString& FileName) {
    // Checked on its own, so that a file that cannot be opened leaves the open project, its changes and its
    // windows as they were.
    if (!model::CheckProjectFile(context_.messages, FileName))
        return std::nullopt;
    const QStringList recovered = RecoveredWorkOf(FileName);
    if (recovered.isEmpty())
        return FileName;
    switch (context_.messages.show(MessageType::Confirmation,
                                   RecoveredWorkOfProjectQuestion(FileName, recovered.front()),
                                   MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        if (model::CheckProjectFile(context_.messages, recovered.front()))
            return recovered.front();
        return std::nullopt;
    case MessageAnswer::No:
        return FileName;
    default:
        return std::nullopt;
    }
}

// The save question comes only after the file to read is known. History records FileName, never
// Source, so recovered copies stay out of the list; an empty FileName adds nothing. The panels are
// updated even when the read fails.
bool TForm1::openProjectFrom(const QString& Source, const QString& FileName, bool ShowEditor) {
    if (!QuerySaveActiveProject())
        return false;
    const bool opened = readIntoProject(Source, FileName);
    if (opened) {
        if (ShowEditor && windows_.editor != nullptr)
            windows_.editor->showModal();
        if (!FileName.isEmpty())
            AddToHistory(FileName);
    }
    UpdateStatusPanels();
    return opened;
}

// takeLoadedProject clears recoveredFile_ when FileName is empty, so recoveredFile_ is set after
// it: reading "Plant.DRELMProj" as itself leaves it empty, while reading a recovered copy for it
// stores the copy and marks the project modified.
bool TForm1::readIntoProject(const QString& Source, const QString& FileName) {
    std::optional<model::ProjectData> read = model::ReadProjectFile(context_.messages, Source);
    if (!read)
        return false;
    takeLoadedProject(std::move(*read), FileName);
    // Recovered work opens as the project's changes not saved yet.
    recoveredFile_ = Source == FileName ? QString() : Source;
    if (!recoveredFile_.isEmpty())
        context_.session.project.markModified();
    // Every way of opening a file comes here: each names the systems the database has no drive for.
    tellMissingDrives();
    return true;
}

void TForm1::tellMissingDrives() {
    // An empty notice means every system has a drive, and nothing is shown.
    const QString notice = engine::MissingDrivesNotice(context_.session.calculated.results(),
                                                       context_.session.project.data().MetricUnits);
    if (!notice.isEmpty())
        context_.messages.warning(notice);
}

void TForm1::forgetProjectFile() {
    recoveredFile_.clear();
    setWindowTitle(QLatin1String(ProgramTitle));
}

// The power unit goes to the settings store and to the session options before the project is
// opened. An empty FileName, as for recovered work opened at start, leaves the project unnamed:
// the caption is reset and no folder is remembered.
void TForm1::takeLoadedProject(model::ProjectData read, const QString& FileName) {
    // The project's power unit is the one Program Setup shows, and the one of the next new project.
    REGIST.WriteBool(keys::MetricUnits, read.MetricUnits);
    model::TProgramOptions options = context_.session.settings.options();
    options.MetricUnits = read.MetricUnits;
    context_.session.settings.setOptions(options);
    context_.session.project.open(model::ArrangedAsOpened(std::move(read)), FileName);
    if (FileName.isEmpty()) {
        forgetProjectFile();
        return;
    }
    setProjectCaption(FileName);
    rememberProjectFolder(FileName);
}

// The first existing folder wins: the current project file's folder, then the last remembered
// project folder, then the documents folder.
QString TForm1::projectFolder() const {
    const QString& projectFile = context_.session.project.fileName();
    for (const QString& folder : {projectFile.isEmpty() ? QString() : QFileInfo(projectFile).absolutePath(),
                                  REGIST.ReadString(keys::ProjectFolder)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return documentsFolder();
}

void TForm1::rememberProjectFolder(const QString& FileName) {
    REGIST.WriteString(keys::ProjectFolder, QFileInfo(FileName).absolutePath());
}

void TForm1::setProjectCaption(const QString& FileName) {
    // The desktop adds the program's name (the application display name) to every title that does not end
    // with it already, so the caption names only the file: "Plant.DRELMProj — Tamarel Pelmox Quelvane".
    setWindowTitle(fileNamePart(FileName));
}

// n is a slot from 1; the slot's file is checked for existence before anything is asked.
void TForm1::HistoryClick(int n) {
    const QString fileName = context_.globals.HistoryFiles[n];
    // A file that is gone leaves the current project as it was.
    if (!QFileInfo(fileName).isFile()) {
        dropFromHistory(n);
        context_.messages.error(QStringLiteral("File does not exist!\n\n") + fileName +
                                QStringLiteral("\n\nIt has been removed from the list of recent files."));
        return;
    }
    Load_History_File(fileName);
}

// Later slots move up one and the last is cleared; with [A, B, C, D] and n = 2 the list becomes
// [A, C, D, ""]. All keys are then rewritten and the menu rebuilt.
void TForm1::dropFromHistory(int n) {
    auto& history = context_.globals.HistoryFiles;
    for (int later = n; later < model::HistoryFileCount; ++later)
        history[later] = history[later + 1];
    history[model::HistoryFileCount].clear();
    for (int item = 1; item <= model::HistoryFileCount; ++item)
        REGIST.WriteString(HistoryKeys[item - 1], history[item]);
    RefreshHistoryMenu();
}

// The check and the recovered-work choice come before the save question, so a file that cannot be
// read leaves the current project untouched; a read file is always shown in the editor, and the
// recent-file order is not changed here.
void TForm1::Load_History_File(const QString& FileName) {
    if (!QFileInfo(FileName).isFile()) {
        context_.messages.error(QStringLiteral("File does not exist!"));
        return;
    }
    const std::optional<QString> source = fileToOpen(FileName);
    if (!source || !QuerySaveActiveProject())
        return;
    if (readIntoProject(*source, FileName) && windows_.editor != nullptr)
        windows_.editor->showModal();
    UpdateStatusPanels();
}

// True only when the project was written. An unnamed project goes through Save As. A project
// without systems stops with a message, so QuerySaveActiveProject's Yes then stops the command as
// well.
bool TForm1::btnSaveClick() {
    const model::Project& project = context_.session.project;
    if (!project.isActive()) {
        context_.messages.information(NoActiveProjectText);
        return false;
    }
    if (project.systemCount() == 0) {
        context_.messages.show(MessageType::Confirmation, QStringLiteral("This project does not contain any systems!"),
                               MessageButtons::Ok);
        return false;
    }
    const bool saved = project.fileName().isEmpty() ? SaveAsClick() : saveTo(project.fileName());
    UpdateStatusPanels();
    return saved;
}

bool TForm1::saveTo(const QString& FileName) {
    model::Project& project = context_.session.project;
    // Writes the project data combined with the session's calculated results.
    const bool saved = model::SaveProjectFile(engine::AsCalculated(project.data(), context_.session.calculated.results()),
                                              context_.messages, FileName);
    // A failed write keeps the project marked as modified, so that nothing is dropped without a question.
    if (saved) {
        project.saved(FileName);
        // The recovered work is in a project file now; it would only be offered again.
        if (!recoveredFile_.isEmpty() && QFileInfo(recoveredFile_) != QFileInfo(FileName))
            QFile::remove(recoveredFile_);
        recoveredFile_.clear();
    }
    return saved;
}

// Proposes the current file's name without its extension, or "Quelvane Project" for an unnamed
// project. A chosen "Plant.txt" warns and is saved with the project extension; "Plant" gets the
// extension without a warning. An existing file is replaced only after Yes. Success updates the
// folder, history and caption.
bool TForm1::SaveAsClick() {
    const model::Project& project = context_.session.project;
    if (!project.isActive()) {
        context_.messages.information(NoActiveProjectText);
        return false;
    }
    if (project.systemCount() == 0) {
        // With no systems nothing is saved; Yes opens the editor's system page so one can be
        // added.
        const MessageAnswer answer = context_.messages.show(
            MessageType::Confirmation,
            QStringLiteral("This project does not contain any systems, would you like to add a system to the "
                           "active project?"),
            MessageButtons::YesNo);
        if (answer == MessageAnswer::Yes && windows_.editor != nullptr)
            windows_.editor->Show_System_Page();
        return false;
    }
    QString proposed = QStringLiteral("Quelvane Project");
    if (!project.fileName().isEmpty()) {
        proposed = fileNamePart(project.fileName());
        if (const qsizetype dot = extensionDot(proposed); dot >= 0)
            proposed.truncate(dot);
    }
    QString chosen = context_.fileDialogs.getSaveFileName(this, QStringLiteral("Save Quelvane File"),
                                                          projectFolder(), proposed,
                                                          QStringLiteral("Quelvane Files (*.DRELMProj)"));
    bool saved = false;
    if (!chosen.isEmpty()) {
        const qsizetype dot = extensionDot(chosen);
        if (dot >= 0 && chosen.mid(dot).compare(QStringLiteral(".DRELMProj"), Qt::CaseInsensitive) != 0)
            context_.messages.warning(QStringLiteral(
                "The Extension specified does not match the program's file extension, the program will "
                "automatically update the specified extension to the correct extension."));
        chosen = WithProjectExtension(chosen);
        const bool replace =
            !QFileInfo::exists(chosen) ||
            context_.messages.show(MessageType::Warning,
                                   chosen + QStringLiteral(" already exists!\rDo you want to replace it"),
                                   MessageButtons::YesNo) == MessageAnswer::Yes;
        if (replace && saveTo(chosen)) {
            rememberProjectFolder(chosen);
            AddToHistory(chosen);
            // The caption names the file that Save now writes to, as it does after Open.
            setProjectCaption(chosen);
            saved = true;
        }
    }
    UpdateStatusPanels();
    return saved;
}

// The project is closed only after the save question passes, and its caption and recovered file
// are forgotten first.
void TForm1::closeprojectClick() {
    if (!QuerySaveActiveProject())
        return;
    forgetProjectFile();
    context_.session.project.close();
    UpdateStatusPanels();
}

// Yes leads to NewProjectClick, which asks no save question here because no project is active.
void TForm1::offerNewProject() {
    if (context_.messages.show(MessageType::Confirmation,
                               QStringLiteral("There is currently no active project. Would you like to start a "
                                              "new project?"),
                               MessageButtons::YesCancel) == MessageAnswer::Yes)
        NewProjectClick();
}

void TForm1::ActiveProjectClick() {
    if (context_.session.project.isActive()) {
        // The project is marked loaded before the editor is shown.
        context_.session.project.setLoaded(true);
        if (windows_.editor != nullptr)
            windows_.editor->showModal();
    } else {
        offerNewProject();
    }
    UpdateStatusPanels();
}

void TForm1::ProjectInfoClick() {
    if (context_.session.project.isActive()) {
        if (windows_.projectInfo != nullptr)
            windows_.projectInfo->exec();
    } else {
        offerNewProject();
    }
    UpdateStatusPanels();
}

void TForm1::ProgramSetupClick() {
    if (windows_.setup != nullptr)
        windows_.setup->exec();
    // The panels are refreshed after the setup dialog closes.
    UpdateStatusPanels();
}

void TForm1::QuitClick() {
    close();
}

// Cancelling the save question keeps the window open; this also applies to the close scheduled by
// TimerTerminateApp.
void TForm1::closeEvent(QCloseEvent* event) {
    if (QuerySaveActiveProject())
        event->accept();
    else
        event->ignore();
}

// The feedback mail link opens only when Ok is chosen.
void TForm1::DummyLinkClick() {
    if (context_.messages.show(MessageType::Confirmation,
                               QStringLiteral("Click \"Ok\" to Submit comments, suggestion or bugs via e-mail."),
                               MessageButtons::OkCancel) == MessageAnswer::Ok)
        ui_->FeedbackLink1->Click();
}

void TForm1::DocumentClick(const QString& fileName) {
    // Documents are looked up in the program folder; the link's target is set even when the file
    // is missing, but it is only clicked when the file exists.
    const QString path = QDir(context_.globals.ProgramDir).filePath(fileName);
    ui_->DocumentLink->setURL(path);
    if (!QFileInfo::exists(path)) {
        context_.messages.information(QStringLiteral("Unable to locate document!"));
        return;
    }
    ui_->DocumentLink->Click();
}

void TForm1::BtnCalcClick() {
    const QString calculator = FindCalculator();
    if (calculator.isEmpty()) {
        context_.messages.warning(QStringLiteral(
            "No calculator program was found on this computer (looked for %1).").arg(CalculatorPrograms().join(QStringLiteral(", "))));
        return;
    }
    // startDetached lets the calculator run on its own; a failed start only warns.
    if (!QProcess::startDetached(calculator, {}))
        context_.messages.warning(QStringLiteral("The calculator \"%1\" could not be started.").arg(calculator));
}

void TForm1::GetHelp(const QString& topic) {
    const QString manual = QDir(context_.globals.ProgramDir).filePath(QStringLiteral("DRELM.html"));
    if (!QFileInfo::exists(manual)) {
        context_.messages.information(QStringLiteral("Unable to locate document!"));
        return;
    }
    // The topic becomes the URL fragment, as in "DRELM.html#HLP_CONTENTS", and opens through
    // openOnDesktop.
    QUrl url = QUrl::fromLocalFile(manual);
    url.setFragment(topic);
    openOnDesktop(url);
}

// Every slot moves down one, the oldest drops out and the file takes slot 1. Adding B to [A, B, C,
// D] gives [B, A, B, C] in the keys; RefreshHistoryMenu then clears the later B in memory, leaving
// an empty slot 3.
void TForm1::AddToHistory(const QString& FileName) {
    model::ProgramState& globals = context_.globals;
    for (int n = model::HistoryFileCount; n > 1; --n)
        globals.HistoryFiles[n] = globals.HistoryFiles[n - 1];
    globals.HistoryFiles[1] = FileName;
    for (int n = 1; n <= model::HistoryFileCount; ++n)
        REGIST.WriteString(HistoryKeys[n - 1], globals.HistoryFiles[n]);
    RefreshHistoryMenu();
}

// All items are hidden first, so a slot that no longer qualifies disappears. A later duplicate is
// cleared in memory, and only existing files whose names do not start with "*" are shown; each
// item keeps its slot number.
void TForm1::RefreshHistoryMenu() {
    const std::array<QAction*, model::HistoryFileCount> items = {ui_->HIS1, ui_->HIS2, ui_->HIS3, ui_->HIS4};
    for (QAction* item : items)
        item->setVisible(false);
    auto& history = context_.globals.HistoryFiles;
    for (int n = 2; n <= model::HistoryFileCount; ++n)
        for (int earlier = 1; earlier < n; ++earlier)
            if (!history[n].isEmpty() && history[n] == history[earlier])
                history[n].clear();
    for (int n = 1; n <= model::HistoryFileCount; ++n)
        if (QFileInfo(history[n]).isFile() && !history[n].startsWith(u'*'))
            SetHistoryItem(n, history[n]);
}

void TForm1::SetHistoryItem(int n, const QString& FileName) {
    QAction* item = std::array<QAction*, 4>{ui_->HIS1, ui_->HIS2, ui_->HIS3, ui_->HIS4}[n - 1];
    // A menu item's text takes "&" as its keyboard mnemonic; a path shows it as it is.
    item->setText(QString(FileName).replace(u'&', QStringLiteral("&&")));
    item->setVisible(true);
}

QString TForm1::projectName() const {
    // A closed project keeps its values until the next New or Open, but no longer its name on show.
    const model::Project& project = context_.session.project;
    return project.isActive() ? project.record().ProjectName.text() : QString();
}

// Called after every command and on project signals, so the panels follow both the active state
// and the name.
void TForm1::UpdateStatusPanels() {
    const bool active = context_.session.project.isActive();
    StatusPanel3->setText(active ? QStringLiteral("Active") : QStringLiteral("Not Active"));
    StatusPanel3->setStyleSheet(active ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
    StatusPanel2->setText(active ? QStringLiteral("Project Type: Multi System Project")
                                 : QStringLiteral("Project Type: <Not Defined>"));
    const QString name = projectName();
    StatusPanel1->setText(QStringLiteral("Project Name: ") + (name.isEmpty() ? QStringLiteral("<No Name>") : name));
}

// Command entry points for other windows; the results of the save commands are dropped.
void TForm1::HelpCommand(const QString& topic) {
    GetHelp(topic);
}

void TForm1::CalculatorCommand() {
    BtnCalcClick();
}

void TForm1::SaveCommand() {
    btnSaveClick();
}

void TForm1::SaveAsCommand() {
    SaveAsClick();
}

void TForm1::ShowLimits() {
    if (windows_.limits != nullptr)
        windows_.limits->exec();
}

// Each opens Program Setup on one page; without a setup window nothing happens.
void TForm1::ShowProgramSetupReportLayout() {
    if (windows_.setup != nullptr)
        windows_.setup->ShowOnPage(TMULTIP::ReportLayoutPage);
}

void TForm1::ShowProgramSetupPreferences() {
    if (windows_.setup != nullptr)
        windows_.setup->ShowOnPage(TMULTIP::PreferencesPage);
}


} // namespace drelm::app
