#pragma once

#include <QString>

namespace drelm::shell {

/// The update wizard as the main window and Program Setup use it. The wizard itself implements it; a
/// program built or started without an update server gets an implementation that does nothing.
class UpdateService {
public:
    virtual ~UpdateService() = default;

    /// Prepares the wizard; with any argument empty it stays uninitialized.
    virtual void InitializeAutoUpdate(const QString& RegistryPath, const QString& Title, const QString& UserID,
                                      const QString& Password, const QString& InfoURL,
                                      const QString& FirstTimeStartID) = 0;
    /// The start-up check: may show the first-start notice, then checks quietly when enabled. True when an
    /// update was found.
    virtual bool CheckForUpdateAuto() = 0;
    /// Shows the wizard modally; the result is always false.
    virtual bool ShowUpdateDialog(const QString& Caption) = 0;
    /// Shows the wizard's proxy page alone, modally.
    virtual void ShowProxySettingDialog() = 0;
    /// Stores whether the program checks for updates at every start and mirrors it in the wizard.
    virtual void SetUpdateNotification(bool Value) = 0;
    virtual bool UpdateNotification() const = 0;
};

} // namespace drelm::shell
