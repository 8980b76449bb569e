#pragma once

#include "shell/reg.h"
#include "shell/updateservice.h"
#include "updateclient.h"

#include <functional>
#include <memory>
#include <QDialog>

namespace Ui {
class TUpdateAvailableDialog;
}

namespace drelm::model {
class MessageService;
}

namespace drelm::update {

class SecretStore;

/// The update wizard: the first-start notice, the check, the update run page by page and the proxy page.
/// It drives the update client, stores its own settings at once, and turns the client's status codes into
/// messages.
class TUpdateAvailableDialog final : public QDialog, public shell::UpdateService, private UpdateEvents {
    Q_OBJECT

public:
    enum Page {
        PageFirstStart,
        PageCheckNow,
        PageUpdatesAvailable,
        PageWhatsNew,
        PageLicense,
        PageFiles,
        PageDownload,
        PageRestart,
        PageProxy,
    };

    TUpdateAvailableDialog(model::MessageService& messages, std::unique_ptr<SecretStore> secrets,
                           QWidget* parent = nullptr);
    ~TUpdateAvailableDialog() override;
    TUpdateAvailableDialog(const TUpdateAvailableDialog&) = delete;
    TUpdateAvailableDialog& operator=(const TUpdateAvailableDialog&) = delete;

    void InitializeAutoUpdate(const QString& RegistryPath, const QString& Title, const QString& UserID,
                              const QString& Password, const QString& InfoURL,
                              const QString& FirstTimeStartID) override;
    void CheckForUpdateAuto(std::function<void()> UpdateFound) override;
    bool ShowUpdateDialog(const QString& Caption) override;
    void ShowProxySettingDialog() override;
    void SetUpdateNotification(bool Value) override;
    bool UpdateNotification() const override { return updateNotification_; }
    void FinishPendingRestart() override;

    /// The check behind Check Now; with ShowNone a check that finds nothing says so.
    bool CheckForUpdate(bool ShowNone);

    /// The update client, for settings the program's start-up or a test may change (receive time-out,
    /// program folder, public key, program to restart).
    UpdateClient& Client() noexcept { return client_; }
    /// How the wizard asks the program to end after an update was installed (the main window's close, with
    /// its save question); by default every top-level window is asked to close.
    void SetProgramExitRequest(std::function<void()> request) { programExitRequest_ = std::move(request); }
    Page CurrentPage() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Update client events.
    int WhatsNew(const QString& Text) override;
    int Terms(const QString& Text) override;
    void FileList(QStringList& Files) override;
    void FileProgress(const QString& File, qint64 Size, qint64 Position) override;
    bool Restart() override;
    void Status(int Code) override;

    void Load_AutoUpdate_Check_Setting();
    void Save_AutoUpdate_Check_Setting();
    void Load_Proxy_settings();
    void loadProxyPassword(std::function<void(bool)> Loaded);
    void loadProxyPasswordNow();
    void prepareClient(const std::function<void(bool)>& Ready);
    bool prepareClientNow();
    bool beginRun();
    void endRun();
    void showWithoutServer();
    bool Save_Proxy_settings();
    void Transfer_Settings();
    int process_next_step();
    void connectControls();
    void setPage(Page page);
    void closeWizard();
    void closedBySystem();
    void updateFileCount();
    void leaveProxyPage(bool store);

    void CheckforUpdateBtnClick();
    void UpdateNowBtnClick();
    void AbortUpdateBtnClick();
    void AutoUpdateNoteCloseBtnClick();
    void showProxyPage();

    std::unique_ptr<Ui::TUpdateAvailableDialog> ui_;
    model::MessageService& messages_;
    std::unique_ptr<SecretStore> secrets_;
    UpdateClient client_;
    std::unique_ptr<BackgroundCheck> background_;
    shell::TReg REGIST;
    std::function<void()> programExitRequest_;

    bool Initialized = false;
    bool FirstTime = false;
    bool updateNotification_ = false;
    bool UpdateAvailable = false;
    bool Silent = false;
    bool Quiet = false;
    bool ErrorReported = false;
    int StepResult = 0;
    bool waitingForStep_ = false;
    bool running_ = false;
    bool proxyPasswordLoaded_ = false;
    bool startupCheckWanted_ = false;
    int ReturnPage = 0;
    QString title_;
    QString programIdentifier_;
};

/// The wizard as the program creates it once at start-up: the desktop's secret store (or the session's),
/// the built-in public key, the running program's folder, version and file for the restart.
std::unique_ptr<TUpdateAvailableDialog> CreateUpdateWizard(model::MessageService& messages,
                                                            QWidget* parent = nullptr);

} // namespace drelm::update
