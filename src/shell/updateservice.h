#pragma once

#include <functional>
#include <QString>

namespace drelm::shell {

/// The update wizard as the main window and Program Setup use it. The wizard itself implements it; a
/// program built or started without an update server gets an implementation that does nothing.
class UpdateService {
public:
    virtual ~UpdateService() = default;

    /// Prepares the wizard; with an empty registry path, title, address or first-start identifier it stays
    /// uninitialized. An empty user name means the server asks for no credentials.
    virtual void InitializeAutoUpdate(const QString& RegistryPath, const QString& Title, const QString& UserID,
                                      const QString& Password, const QString& InfoURL,
                                      const QString& FirstTimeStartID) = 0;
    /// The start-up check: may show the first-start notice, then, when enabled, checks quietly in the
    /// background and calls UpdateFound once it found an update. Uninitialized (no update server) it shows
    /// nothing and finds nothing.
    virtual void CheckForUpdateAuto(std::function<void()> UpdateFound) = 0;
    /// Shows the wizard modally; the result is always false.
    virtual bool ShowUpdateDialog(const QString& Caption) = 0;
    /// Shows the wizard's proxy page alone, modally.
    virtual void ShowProxySettingDialog() = 0;
    /// Stores whether the program checks for updates at every start and mirrors it in the wizard.
    virtual void SetUpdateNotification(bool Value) = 0;
    virtual bool UpdateNotification() const = 0;
    /// Starts the updated program when an update asked for a restart. The program calls it once it has
    /// ended its main loop and released its single-instance lock, so that the new program starts as the
    /// first instance.
    virtual void FinishPendingRestart() {}
};

} // namespace drelm::shell
