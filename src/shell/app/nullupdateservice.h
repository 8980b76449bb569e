#pragma once

#include "shell/updateservice.h"

namespace drelm::shell::app {

/// The update service of a program that has no update server: it finds nothing and shows nothing.
class NullUpdateService final : public UpdateService {
public:
    void InitializeAutoUpdate(const QString&, const QString&, const QString&, const QString&, const QString&,
                              const QString&) override {}
    bool CheckForUpdateAuto() override { return false; }
    bool ShowUpdateDialog(const QString&) override { return false; }
    void ShowProxySettingDialog() override {}
    void SetUpdateNotification(bool value) override { notification_ = value; }
    bool UpdateNotification() const override { return notification_; }

private:
    bool notification_ = false;
};

} // namespace drelm::shell::app
