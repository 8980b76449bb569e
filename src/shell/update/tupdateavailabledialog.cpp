/*
 * Implements the update wizard dialog and the update client's callback interface. It keeps its
 * settings in REGIST and reads passwords from a secret store that answers asynchronously. It
 * drives UpdateClient, which calls back into WhatsNew, Terms, FileList, FileProgress, Restart and
 * Status during a check or an update. Each page that waits for the user spins events in
 * process_next_step until a button sets StepResult. InitializeAutoUpdate must succeed before any
 * check is allowed, running_ keeps one check or update at a time, and closeWizard stops the client
 * and releases any waiting step.
 */
#include "tupdateavailabledialog.h"

#include "model/messageservice.h"
#include "secretstore.h"
#include "shell/optionkeys.h"
#include "ui_updateavailabledialog.h"
#include "updatesettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QTimer>

namespace drelm::update {

namespace {

using model::MessageButtons;
using model::MessageType;

// These texts are shared by the check page, the no-server case and the message boxes, so each
// wording lives in one place.
const QString NoServerText = QStringLiteral("This installation has no update server, so it cannot check for updates.");
const QString NoUpdateText =
    QStringLiteral("No update available, you are currently using the most recent version of this software.");
const QString MightBeAvailableText = QStringLiteral("Updates might be available for this software.");

const QString RetryLater = QStringLiteral("Please check your connection or retry at a later time.");

/// The error text of a status code and what the user can do about it; no text for the codes that report
/// progress.
struct StatusMessage {
    QString Text;
    QString Advice;
};

// Codes not listed here, such as the Connecting and Downloading progress codes, give an empty
// Text, which Status takes to mean there is nothing to report. For example, code 9 gives "Spawning
// Error #9" with RetryLater as its advice.
StatusMessage statusMessage(int code, const ClientSettings& client) {
    // The code number is appended to the label, so "CAB Error #" with code 8 becomes "CAB Error
    // #8".
    const auto text = [code](const char* error) { return QString::fromLatin1(error) + QString::number(code); };
    switch (code) {
    case 1:
        return {text("Access Error #"), RetryLater};
    case 2:
        return {text("Update Not Found Error #"), RetryLater};
    case 8:
        return {text("CAB Error #"), RetryLater};
    case 9:
        return {text("Spawning Error #"), RetryLater};
    case 10:
        return {text("Incorrect Source Error #"), RetryLater};
    case 11:
        return {text("Signature Error #"), RetryLater};
    case status::UpdateExpired:
        return {text("Expired Update Information Error #"),
                QStringLiteral("The update information on the update server has expired, so it cannot be trusted "
                               "any more. Please retry at a later time, once the publisher has renewed it.")};
    case 16:
        return {text("Post connection Failure Error #"), RetryLater};
    case 17:
        return {text("Post Error #"), RetryLater};
    case 19:
        return {text("File Replace Error #"), RetryLater};
    case status::FolderNotWritable:
        // The advice separates its lines with \r, and the program folder sits on a line of its own
        // between them.
        return {text("Program Folder Not Writable Error #"),
                QStringLiteral("The program folder cannot be written:\r") + client.ProgramFolder +
                    QStringLiteral("\r\rPlease ask the person who installed the program to update it.")};
    case status::DiskFull:
        return {text("Disk Full Error #"),
                QStringLiteral("There is not enough free space on the disk for the update. Please free some space "
                               "and retry.")};
    case status::UpdateInProgress:
        return {text("Update In Progress Error #"),
                QStringLiteral("Another copy of the program is updating this installation. Please retry once it has "
                               "finished.")};
    case status::LockUnusable:
        return {text("Update Lock Error #"),
                QStringLiteral("The file that keeps two updates of this installation apart cannot be opened or "
                               "locked:\r") +
                    UpdateLockFile(client.ProgramFolder) +
                    QStringLiteral("\r\rPlease ask the person who installed the program to remove it while no copy "
                                   "of the program is updating.")};
    case status::DownloadTooSlow:
        return {text("Slow Download Error #"),
                QStringLiteral("The update server sent the files slower than %1 KiB a second for %2 seconds. Please "
                               "retry at a later time, or over a faster connection.")
                    .arg(QString::number(static_cast<double>(client.MinimumDownloadRate) / 1024),
                         QString::number(client.DownloadRateWindowMs / 1000.0))};
    case status::PasswordUnavailable:
        return {text("Password Store Error #"),
                QStringLiteral("The desktop's password store does not answer, so the password for the update server "
                               "cannot be read. Please retry at a later time.")};
    case 255:
        return {text("Automatic Update Error Code: #"), RetryLater};
    default:
        return {};
    }
}

/// A port text as the proxy port: a whole number from 1 to 65535, or nothing.
std::optional<int> portOf(const QString& text) {
    bool ok = false;
    // The text is trimmed before toInt, so " 8080 " gives 8080. Text that is not a number fails
    // ok, and "0" or "70000" fall outside the range and give nullopt.
    const int port = text.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

/// A memo lays out a long line as a whole, and a long text takes long to show: the wizard shows this much
/// of a text from the server, in lines no longer than this.
constexpr qsizetype MaxShownCharacters = 100000;
constexpr qsizetype MaxShownLine = 1000;

/// The part of a what's-new or terms text that a memo shows at once, and a note on what it leaves out.
QString shownText(const QString& text) {
    QString shown;
    // The reserve covers up to 100000 characters, plus at most one inserted break per 1000
    // characters, plus one more.
    shown.reserve(std::min(text.size(), MaxShownCharacters) + MaxShownCharacters / MaxShownLine + 1);
    qsizetype lineLength = 0;
    qsizetype taken = 0;
    for (; taken < text.size() && taken < MaxShownCharacters; ++taken) {
        const QChar c = text[taken];
        // lineLength counts the characters since the last newline; a newline resets it to 0 and is
        // not counted itself.
        lineLength = c == u'\n' ? 0 : lineLength + 1;
        // When the 1001st character of a line arrives, a break goes in before it and that
        // character starts the new line at length 1. For example, a line of 2500 characters is
        // shown as lines of 1000, 1000 and 500.
        if (lineLength > MaxShownLine) {
            shown += u'\n';
            lineLength = 1;
        }
        shown += c;
    }
    // For example, a text of 150000 characters shows its first 100000, followed by "[50000 more
    // characters are not shown here.]".
    if (taken < text.size())
        shown += QStringLiteral("\n\n[%1 more characters are not shown here.]").arg(text.size() - taken);
    return shown;
}

// Used when the port text is not a valid port, both in the client's proxy and in the stored
// setting.
constexpr int DefaultProxyPort = 8080;
// Only goes into the client while no proxy is used. With the address empty,
// UpdateClient::applyProxy sets NoProxy, so this port never reaches a connection.
constexpr int NoProxyPort = 21;

} // namespace

// client_ is given *this as its UpdateEvents, so its callbacks land in this dialog. By default the
// exit request posts closeAllWindows with a zero delay, so the windows close after the current
// handler, such as UpdateNowBtnClick, has returned.
TUpdateAvailableDialog::TUpdateAvailableDialog(model::MessageService& messages,
                                               std::unique_ptr<SecretStore> secrets, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TUpdateAvailableDialog>()), messages_(messages),
      secrets_(std::move(secrets)), client_(*this), programExitRequest_([] {
          QTimer::singleShot(0, qApp, [] { QApplication::closeAllWindows(); });
      }) {
    // setupUi must run before connectControls, because it creates the widgets that ui_ points to.
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui_->ProxyPassword->setEchoMode(QLineEdit::Password);
    connectControls();
}

TUpdateAvailableDialog::~TUpdateAvailableDialog() = default;

void TUpdateAvailableDialog::connectControls() {
    // The two notification boxes mirror each other. setChecked only emits toggled when the state
    // changes, so the echo stops after one round. SetUpdateNotification also sets the radios and
    // stores the value at once.
    connect(ui_->AutoUpdateNoteCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
        SetUpdateNotification(checked);
        ui_->AutoUpdateNoteCheckBox2->setChecked(checked);
    });
    connect(ui_->AutoUpdateNoteCheckBox2, &QCheckBox::toggled, this, [this](bool checked) {
        SetUpdateNotification(checked);
        ui_->AutoUpdateNoteCheckBox->setChecked(checked);
    });
    // A change of choice toggles both radios, so this runs twice. Each time it copies R1's state
    // into both boxes, and their handlers then store it.
    const auto radioChosen = [this] {
        ui_->AutoUpdateNoteCheckBox->setChecked(ui_->R1->isChecked());
        ui_->AutoUpdateNoteCheckBox2->setChecked(ui_->R1->isChecked());
    };
    connect(ui_->R1, &QRadioButton::toggled, this, radioChosen);
    connect(ui_->R2, &QRadioButton::toggled, this, radioChosen);

    connect(ui_->AutoUpdateNoteCloseBtn, &QPushButton::clicked, this,
            &TUpdateAvailableDialog::AutoUpdateNoteCloseBtnClick);
    connect(ui_->ProxyFirstStartBtn, &QPushButton::clicked, this, &TUpdateAvailableDialog::showProxyPage);
    connect(ui_->ProxyBtn, &QPushButton::clicked, this, &TUpdateAvailableDialog::showProxyPage);
    connect(ui_->CheckforUpdateBtn, &QPushButton::clicked, this, &TUpdateAvailableDialog::CheckforUpdateBtnClick);
    connect(ui_->DoNotCheckBtn, &QPushButton::clicked, this, &TUpdateAvailableDialog::closeWizard);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &TUpdateAvailableDialog::closeWizard);
    connect(ui_->UpdateNowBtn, &QPushButton::clicked, this, &TUpdateAvailableDialog::UpdateNowBtnClick);
    connect(ui_->AbortUpdateBtn, &QPushButton::clicked, this, &TUpdateAvailableDialog::AbortUpdateBtnClick);
    // The Next buttons answer 1 and the cancel buttons answer 2. Either answer ends the wait in
    // process_next_step.
    for (QPushButton* next : {ui_->NextBtn, ui_->NextLicenseBtn, ui_->NextFilesBtn, ui_->RestartBtn})
        connect(next, &QPushButton::clicked, this, [this] { StepResult = 1; });
    for (QPushButton* cancel : {ui_->CancelBtn2, ui_->CancelTab4Btn, ui_->CancelTab5Btn, ui_->CancelTab7Btn})
        connect(cancel, &QPushButton::clicked, this, [this] { StepResult = 2; });
    // The licence's Next button is enabled only while the accept box is ticked; Terms clears both
    // for each new text.
    connect(ui_->AcceptCheckBox1, &QCheckBox::toggled, ui_->NextLicenseBtn, &QPushButton::setEnabled);
    connect(ui_->checklist, &QListWidget::itemChanged, this, &TUpdateAvailableDialog::updateFileCount);
    // Accept may refuse a bad port, and then the proxy page stays open.
    connect(ui_->AcceptBtn, &QPushButton::clicked, this, [this] { leaveProxyPage(true); });
    connect(ui_->CancelTab8Btn, &QPushButton::clicked, this, [this] { leaveProxyPage(false); });
}

TUpdateAvailableDialog::Page TUpdateAvailableDialog::CurrentPage() const {
    // This relies on the page stack's order matching the Page enum.
    return static_cast<Page>(ui_->cxUpdatePageControl->currentIndex());
}

void TUpdateAvailableDialog::setPage(Page page) { ui_->cxUpdatePageControl->setCurrentIndex(page); }

void TUpdateAvailableDialog::InitializeAutoUpdate(const QString& RegistryPath, const QString& Title,
                                                  const QString& UserID, const QString& Password,
                                                  const QString& InfoURL, const QString& FirstTimeStartID) {
    // Every argument except UserID and Password must be non-empty. Otherwise nothing is stored,
    // Initialized stays false, and every check reports NoServerText.
    Initialized = !RegistryPath.isEmpty() && !Title.isEmpty() && !InfoURL.isEmpty() && !FirstTimeStartID.isEmpty();
    if (!Initialized)
        return;
    REGIST.Path = RegistryPath;
    title_ = Title;
    programIdentifier_ = FirstTimeStartID;
    client_.Password = Password;
    client_.UserName = UserID;
    client_.URL = InfoURL;
    ReturnPage = 0;
    // Once the main window is up: a keyring may take long to answer, and nothing waits for it here.
    QTimer::singleShot(0, this, [this] {
        for (const shell::TOptionKey& password : {shell::options::ProxyPassword, serveroptions::Password})
            MovePasswordSettingToStore(REGIST, *secrets_, password);
    });
    // Load_Proxy_settings also fills client_.Proxy through Transfer_Settings.
    Load_Proxy_settings();
    Load_AutoUpdate_Check_Setting();
}

void TUpdateAvailableDialog::Load_AutoUpdate_Check_Setting() {
    SetUpdateNotification(REGIST.ReadBool(shell::options::UpdateNotification));
    // FirstTime is true when the stored id differs from the one given, for example when none is
    // stored yet. Save_AutoUpdate_Check_Setting stores the id, so the first-start page shows only
    // once per id.
    FirstTime = REGIST.ReadString(shell::options::FirstTimeStartId) != programIdentifier_;
}

void TUpdateAvailableDialog::SetUpdateNotification(bool Value) {
    updateNotification_ = Value;
    ui_->R1->setChecked(Value);
    ui_->R2->setChecked(!Value);
    REGIST.WriteBool(shell::options::UpdateNotification, Value);
}

void TUpdateAvailableDialog::Save_AutoUpdate_Check_Setting() {
    updateNotification_ = ui_->R1->isChecked();
    REGIST.WriteBool(shell::options::UpdateNotification, updateNotification_);
    REGIST.WriteString(shell::options::FirstTimeStartId, programIdentifier_);
    FirstTime = false;
}

void TUpdateAvailableDialog::Load_Proxy_settings() {
    ui_->UseProxy->setChecked(REGIST.ReadBool(shell::options::ProxyUse));
    ui_->ProxyAddress->setText(REGIST.ReadString(shell::options::ProxyAddress));
    ui_->ProxyPortNumber->setText(QString::number(REGIST.ReadInteger(shell::options::ProxyPort)));
    ui_->ProxyUsername->setText(REGIST.ReadString(shell::options::ProxyUser));
    // The password field is left empty and marked as not loaded, so loadProxyPassword asks the
    // store the first time the password is needed.
    ui_->ProxyPassword->clear();
    proxyPasswordLoaded_ = false;
    Transfer_Settings();
}

/// The proxy password comes from the secret store only when it is shown or used: a keyring may take seconds.
/// Loaded hears whether it could be had.
void TUpdateAvailableDialog::loadProxyPassword(std::function<void(bool)> Loaded) {
    // Once the password has loaded, later calls answer at once without asking the store again.
    if (proxyPasswordLoaded_) {
        Loaded(true);
        return;
    }
    ReadPasswordSetting(REGIST, *secrets_, shell::options::ProxyPassword,
                        [this, Loaded = std::move(Loaded)](const Secret& secret) {
                            // Any answer other than Unavailable counts as loaded, even one with
                            // empty Text. An Unavailable answer leaves the flag false, so the next
                            // call asks the store again.
                            proxyPasswordLoaded_ = secret.Answer != Secret::State::Unavailable;
                            ui_->ProxyPassword->setText(secret.Text);
                            Loaded(proxyPasswordLoaded_);
                        });
}

void TUpdateAvailableDialog::loadProxyPasswordNow() {
    // The result is not used here. A failed load leaves the field empty and the flag false, so the
    // proxy password is read again when it is next needed.
    WaitForAnswer<bool>([this](std::function<void(const bool&)> loaded) { loadProxyPassword(loaded); }, false);
}

/// The stored proxy settings and the passwords the next request needs; Ready hears whether every password
/// needed could be had. A store that does not answer gives none, never an empty one.
void TUpdateAvailableDialog::prepareClient(const std::function<void(bool)>& Ready) {
    // The proxy settings are reloaded on each call, which also clears the loaded proxy password,
    // so every request reads it from the store again.
    Load_Proxy_settings();
    const auto withProxy = [this, Ready] {
        if (!ui_->UseProxy->isChecked()) {
            Ready(true);
            return;
        }
        loadProxyPassword([this, Ready](bool loaded) {
            // Transfer_Settings runs again because the run inside Load_Proxy_settings copied the
            // still-empty password field.
            Transfer_Settings();
            Ready(loaded);
        });
    };
    // The server password is read only when a user name is set and the password is empty. After
    // one successful read, client_.Password holds it and later calls skip the store.
    if (client_.UserName.isEmpty() || !client_.Password.isEmpty()) {
        withProxy();
        return;
    }
    ReadPasswordSetting(REGIST, *secrets_, serveroptions::Password, [this, withProxy, Ready](const Secret& secret) {
        // With no answer from the store, Ready hears false and the proxy step is skipped.
        if (secret.Answer == Secret::State::Unavailable) {
            Ready(false);
            return;
        }
        client_.Password = secret.Text;
        withProxy();
    });
}

/// The same for a check the user started, who waits for it anyway; a store that does not answer is reported.
bool TUpdateAvailableDialog::prepareClientNow() {
    const bool ready =
        WaitForAnswer<bool>([this](std::function<void(const bool&)> done) { prepareClient(done); }, false);
    // Status shows the error box and sets ErrorReported, so CheckForUpdate and
    // CheckforUpdateBtnClick do not add a "no update" box after it.
    if (!ready)
        Status(status::PasswordUnavailable);
    return ready;
}

/// One check or update run at a time: its buttons stay disabled until it ends.
bool TUpdateAvailableDialog::beginRun() {
    // std::exchange returns the old value, so a second call during a run returns false and leaves
    // the buttons alone. Each call that returns true must be followed by endRun.
    if (std::exchange(running_, true))
        return false;
    ui_->CheckforUpdateBtn->setEnabled(false);
    ui_->UpdateNowBtn->setEnabled(false);
    return true;
}

void TUpdateAvailableDialog::endRun() {
    running_ = false;
    ui_->CheckforUpdateBtn->setEnabled(true);
    ui_->UpdateNowBtn->setEnabled(true);
}

void TUpdateAvailableDialog::Transfer_Settings() {
    // With a proxy in use, a bad port text falls back to 8080 here without a word; only
    // Save_Proxy_settings asks the user for a valid port.
    if (ui_->UseProxy->isChecked())
        client_.Proxy = {ui_->ProxyAddress->text(), portOf(ui_->ProxyPortNumber->text()).value_or(DefaultProxyPort),
                         ui_->ProxyUsername->text(), ui_->ProxyPassword->text()};
    else
        client_.Proxy = {QString(), NoProxyPort, QString(), QString()};
}

/// Stores the proxy page; a proxy in use needs a port from 1 to 65535, which the user is asked for.
bool TUpdateAvailableDialog::Save_Proxy_settings() {
    const std::optional<int> port = portOf(ui_->ProxyPortNumber->text());
    // A bad port is refused only while a proxy is used; with the proxy off, 8080 is stored
    // instead.
    if (!port && ui_->UseProxy->isChecked()) {
        messages_.warning(QStringLiteral("Please enter a proxy port number from 1 to 65535."));
        return false;
    }
    REGIST.WriteBool(shell::options::ProxyUse, ui_->UseProxy->isChecked());
    REGIST.WriteString(shell::options::ProxyAddress, ui_->ProxyAddress->text());
    REGIST.WriteInteger(shell::options::ProxyPort, port.value_or(DefaultProxyPort));
    REGIST.WriteString(shell::options::ProxyUser, ui_->ProxyUsername->text());
    WritePasswordSetting(REGIST, *secrets_, shell::options::ProxyPassword, ui_->ProxyPassword->text());
    // The settings are stored first, then copied into client_, so the next request uses exactly
    // what was stored.
    Transfer_Settings();
    return true;
}

void TUpdateAvailableDialog::CheckForUpdateAuto(std::function<void()> UpdateFound) {
    if (!Initialized)
        return;
    // The first-start page runs modally before the notification setting is read, so the choice
    // made there decides whether a check follows.
    if (FirstTime)
        ShowUpdateDialog(QString());
    if (!updateNotification_)
        return;
    // The flag is set before the asynchronous prepare starts. ShowUpdateDialog clears it, so the
    // callback drops a check once the user has opened the wizard.
    startupCheckWanted_ = true;
    prepareClient([this, UpdateFound = std::move(UpdateFound)](bool ready) {
        if (!std::exchange(startupCheckWanted_, false))
            return; // the user's own check came first
        if (!ready) {
            qWarning("No update check at start: the desktop's password store does not answer");
            return;
        }
        // The background check runs on its own thread with a copy of the client's settings.
        // Replacing or resetting background_ runs BackgroundCheck's destructor, which sets stop_
        // and waits for the thread.
        background_ = std::make_unique<BackgroundCheck>(client_, [this, UpdateFound](bool found) {
            UpdateAvailable = found;
            if (found && UpdateFound)
                UpdateFound();
        });
    });
}

bool TUpdateAvailableDialog::ShowUpdateDialog(const QString& Caption) {
    // A wizard that is already open is only brought to the front. The function returns false in
    // every case.
    if (isVisible()) {
        raise();
        activateWindow();
        return false;
    }
    // The user's own check takes the place of one still running in the background.
    startupCheckWanted_ = false;
    // The reset stops the thread and waits for it, so its finished handler reports nothing.
    background_.reset();
    // For example, with FirstTime false and a background check that found files, the wizard opens
    // on PageUpdatesAvailable.
    setPage(FirstTime ? PageFirstStart : UpdateAvailable ? PageUpdatesAvailable : PageCheckNow);
    ui_->lblUpdateLabelStatus->setText(MightBeAvailableText);
    showWithoutServer();
    setWindowTitle(Caption.isEmpty() ? QStringLiteral("Check for Update")
                                     : Caption + QStringLiteral(" - Check for Update"));
    // exec blocks until closeWizard calls done.
    exec();
    return false;
}

/// Without a server the check page says so and offers neither a check nor checks at every start.
void TUpdateAvailableDialog::showWithoutServer() {
    ui_->lbl_11->setText(Initialized ? QStringLiteral("Would you like to check for updates now?") : NoServerText);
    ui_->DoNotCheckBtn->setText(Initialized ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
    for (QWidget* offer : std::initializer_list<QWidget*>{ui_->lblUpdateLabelStatus, ui_->AutoUpdateNoteCheckBox,
                                                          ui_->CheckforUpdateBtn, ui_->ProxyBtn})
        offer->setVisible(Initialized);
}

void TUpdateAvailableDialog::ShowProxySettingDialog() {
    // Without a server the wizard was never initialized; the page still shows and keeps what is stored.
    if (!Initialized)
        Load_Proxy_settings();
    // The password is loaded before the page shows, so its field is filled. A ReturnPage of -1
    // makes leaving the page close the wizard.
    loadProxyPasswordNow();
    ReturnPage = -1;
    setPage(PageProxy);
    exec();
}

bool TUpdateAvailableDialog::CheckForUpdate(bool ShowNone) {
    if (!Initialized) {
        messages_.information(NoServerText);
        return false;
    }
    Silent = true;
    Quiet = false;
    ErrorReported = false;
    // Short-circuit evaluation skips the network when the passwords are missing. A newer version
    // whose listed files all match their hashes gives an empty file list, and that counts as no
    // update.
    const bool found = prepareClientNow() && client_.NewVersionAvailable() && !client_.FilesToUpdate().isEmpty();
    // After an error box, "no update" would contradict it.
    if (!found && ShowNone && !ErrorReported)
        messages_.information(NoUpdateText);
    // Silent is reset so that a later DoUpdate shows its pages again.
    Silent = false;
    return found;
}

void TUpdateAvailableDialog::CheckforUpdateBtnClick() {
    if (!Initialized) {
        messages_.information(NoServerText);
        return;
    }
    if (!beginRun())
        return;
    Silent = true;
    Quiet = false;
    ErrorReported = false;
    ui_->lblUpdateLabelStatus->setText(QStringLiteral("Checking for updates..."));
    // The repaint draws the label at once, before the check starts.
    ui_->lblUpdateLabelStatus->repaint();
    // The argument is false because this handler shows the no-update box itself, which prevents a
    // second one.
    if (CheckForUpdate(false)) {
        ui_->lblUpdateLabelStatus->setText(QStringLiteral("Update Available"));
        setPage(PageUpdatesAvailable);
        UpdateAvailable = true;
    } else if (!ErrorReported && isVisible()) { // closed meanwhile: the check was stopped, not answered
        UpdateAvailable = false;
        ui_->lblUpdateLabelStatus->setText(MightBeAvailableText);
        messages_.information(NoUpdateText);
    }
    Silent = false;
    endRun();
}

void TUpdateAvailableDialog::UpdateNowBtnClick() {
    if (!beginRun())
        return;
    // DoUpdate runs the whole update and calls back into the event methods while it runs. It
    // returns after the files are replaced or after any stop, and RestartPending is true only when
    // the files were replaced.
    client_.DoUpdate();
    endRun();
    closeWizard();
    if (client_.RestartPending() && programExitRequest_)
        programExitRequest_();
}

void TUpdateAvailableDialog::AbortUpdateBtnClick() {
    // Any answer other than Yes leaves the update running.
    if (messages_.show(MessageType::Confirmation, QStringLiteral("Abort update process?"),
                       MessageButtons::YesCancel) != model::MessageAnswer::Yes)
        return;
    client_.StopUpdate();
    // Quiet is set after the stop, so the errors the aborted transfer reports show no box.
    Quiet = true;
    closeWizard();
}

void TUpdateAvailableDialog::AutoUpdateNoteCloseBtnClick() {
    Save_AutoUpdate_Check_Setting();
    closeWizard();
}

void TUpdateAvailableDialog::showProxyPage() {
    loadProxyPasswordNow();
    // The current page is remembered so that leaving the proxy page returns to it.
    ReturnPage = CurrentPage();
    setPage(PageProxy);
}

void TUpdateAvailableDialog::leaveProxyPage(bool store) {
    // A refused save keeps the proxy page open for a correction.
    if (store && !Save_Proxy_settings())
        return;
    if (ReturnPage < 0)
        closeWizard();
    else
        setPage(static_cast<Page>(ReturnPage));
}

void TUpdateAvailableDialog::FinishPendingRestart() {
    // With no restart pending nothing happens. ErrorReported is cleared so that a spawning failure
    // is shown.
    if (!client_.RestartPending())
        return;
    ErrorReported = false;
    client_.StartRestartProgram();
}

int TUpdateAvailableDialog::process_next_step() {
    // The nested loop sleeps in WaitForMoreEvents until a button or closeWizard sets StepResult.
    // Any value other than 1 is returned as 2.
    StepResult = 0;
    waitingForStep_ = true;
    while (StepResult == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    waitingForStep_ = false;
    return StepResult == 1 ? 1 : 2;
}

int TUpdateAvailableDialog::WhatsNew(const QString& Text) {
    // In Silent mode the text is accepted unseen, as if Next had been pressed.
    if (Silent)
        return 1;
    ui_->UpdateInfoMemo->setPlainText(shownText(Text));
    setPage(PageWhatsNew);
    const int answer = process_next_step();
    // A cancel closes the wizard, which also stops the client.
    if (answer == 2)
        closeWizard();
    return answer;
}

int TUpdateAvailableDialog::Terms(const QString& Text) {
    if (Silent)
        return 1;
    // The accept box is cleared each time, so each new terms text must be accepted afresh.
    ui_->AcceptCheckBox1->setChecked(false);
    ui_->NextLicenseBtn->setEnabled(false);
    ui_->LicenseMemo->setPlainText(shownText(Text));
    setPage(PageLicense);
    const int answer = process_next_step();
    if (answer == 2)
        closeWizard();
    return answer;
}

void TUpdateAvailableDialog::FileList(QStringList& Files) {
    {
        // The blocker holds back itemChanged while the items are added, so the count is updated
        // once afterwards instead of once per item.
        const QSignalBlocker quiet(ui_->checklist);
        ui_->checklist->clear();
        for (const QString& file : Files) {
            auto* item = new QListWidgetItem(file, ui_->checklist);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    updateFileCount();
    int answer = 1;
    // In Silent mode every file stays ticked and the answer is 1.
    if (!Silent) {
        setPage(PageFiles);
        answer = process_next_step();
    }
    // The client treats an empty entry as left out. For example, files a, b and c with b unticked
    // become a, "" and c, while a cancel empties all of them so that nothing is chosen.
    for (int i = 0; i < ui_->checklist->count() && i < Files.size(); ++i)
        if (answer == 2 || ui_->checklist->item(i)->checkState() != Qt::Checked)
            Files[i].clear();
    ui_->ProgressSingleFile->setValue(0);
    if (!Silent)
        setPage(PageDownload);
    // Processing events here lets the download page draw before the first transfer begins.
    QCoreApplication::processEvents();
}

void TUpdateAvailableDialog::updateFileCount() {
    int ticked = 0;
    for (int i = 0; i < ui_->checklist->count(); ++i)
        ticked += ui_->checklist->item(i)->checkState() == Qt::Checked ? 1 : 0;
    ui_->lblFileCount->setText(QString::number(ticked));
    // Next stays disabled while no file is ticked, so an empty choice cannot go on.
    ui_->NextFilesBtn->setEnabled(ticked > 0);
}

void TUpdateAvailableDialog::FileProgress(const QString& File, qint64 Size, qint64 Position) {
    if (Silent)
        return;
    ui_->lblFileName->setText(QStringLiteral("Downloading ") + QFileInfo(File).fileName());
    // The bar counts in int; a file beyond its range is shown in coarser steps.
    qint64 scale = 1;
    // For example, a Size of 5368709120 is above 2147483647, so scale becomes 1024 and the bar's
    // maximum is 5242880.
    while (Size / scale > std::numeric_limits<int>::max())
        scale *= 1024;
    ui_->ProgressSingleFile->setMaximum(static_cast<int>(Size / scale));
    ui_->ProgressSingleFile->setValue(static_cast<int>(Position / scale));
}

bool TUpdateAvailableDialog::Restart() {
    setPage(PageRestart);
    // The repaint draws the restart page before the wait. Next returns true, which lets the client
    // replace the files; a cancel closes the wizard.
    repaint();
    if (process_next_step() == 1)
        return true;
    closeWizard();
    return false;
}

void TUpdateAvailableDialog::Status(int Code) {
    // After an abort, the statuses that follow show nothing.
    if (Quiet)
        return;
    const StatusMessage message = statusMessage(Code, client_);
    // Progress codes have no text. Only the first error of a run is shown, because ErrorReported
    // stays set until the next check or restart clears it.
    if (message.Text.isEmpty() || ErrorReported)
        return;
    ErrorReported = true;
    // The client is stopped before the box opens, so the run ends instead of going on behind the
    // box.
    client_.StopUpdate();
    messages_.error(QStringLiteral("Update aborted : ") + message.Text + QStringLiteral("\r\r") + message.Advice);
    closeWizard();
}

void TUpdateAvailableDialog::showEvent(QShowEvent* event) {
    // Both boxes take the current setting each time the wizard shows.
    ui_->AutoUpdateNoteCheckBox->setChecked(updateNotification_);
    ui_->AutoUpdateNoteCheckBox2->setChecked(updateNotification_);
    QDialog::showEvent(event);
}

/// Cancel, Abort, the close box and the end of a run: nothing goes on once the wizard is closed.
void TUpdateAvailableDialog::closeWizard() {
    // StepResult becomes 2 only while a step waits and no button has answered yet, so a Next that
    // already set 1 is kept.
    client_.StopUpdate();
    if (waitingForStep_ && StepResult == 0)
        StepResult = 2;
    // done is called only when the wizard is visible, because no exec is running otherwise.
    if (isVisible())
        done(QDialog::Rejected);
}

/// The close box and Escape: a waiting step is cancelled, a running check or update is stopped.
void TUpdateAvailableDialog::closedBySystem() {
    // Unlike closeWizard, this sets StepResult to 2 unconditionally.
    StepResult = 2;
    client_.StopUpdate();
    closeWizard();
}

void TUpdateAvailableDialog::closeEvent(QCloseEvent* event) {
    // The event is ignored because closing goes through closeWizard's done, which ends exec as
    // Rejected after the client has been stopped.
    event->ignore();
    closedBySystem();
}

// Escape takes the same path as the close box.
void TUpdateAvailableDialog::reject() { closedBySystem(); }

std::unique_ptr<TUpdateAvailableDialog> CreateUpdateWizard(model::MessageService& messages, QWidget* parent) {
    auto wizard =
        std::make_unique<TUpdateAvailableDialog>(messages, CreateSecretStore(BuiltInKeyringWaitMs()), parent);
    UpdateClient& client = wizard->Client();
    client.ProgramFolder = QCoreApplication::applicationDirPath();
    client.CurrentVersion = QStringLiteral(DRELM_PROGRAM_VERSION);
    client.PublicKey = BuiltInPublicKey();
    client.RestartProgram = QCoreApplication::applicationFilePath();
    client.StagingFolder = DefaultStagingFolder();
    return wizard;
}

} // namespace drelm::update
