#pragma once

#include <functional>
#include <QObject>
#include <QString>
#include <QUrl>

namespace drelm::model {
class MessageService;
}

namespace drelm::shell {

/// Opens files and addresses in the program the desktop has for them. The program's is
/// `XdgDesktopService`; tests answer in its place.
class DesktopService {
public:
    /// Receives why the desktop could not open the target.
    using FailureHandler = std::function<void(const QString& reason)>;

    virtual ~DesktopService() = default;
    /// Hands the target (a local file or an address) to the desktop and returns at once; should the desktop
    /// fail to open it, `failed` is called later with the reason.
    virtual void open(const QUrl& target, FailureHandler failed) = 0;
};

/// Opens through `xdg-open`, run with the target as its only argument and no shell between. Its exit status
/// is awaited while the window goes on working: a status other than 0 ("no method available" where no
/// program is set up for the file's kind) or a failed start reaches the failure handler with the tool's
/// own last words where it gave any.
class XdgDesktopService final : public QObject, public DesktopService {
public:
    /// `opener` is the program to run; tests give a stand-in.
    explicit XdgDesktopService(QString opener = QStringLiteral("xdg-open"), QObject* parent = nullptr);

    void open(const QUrl& target, FailureHandler failed) override;

private:
    QString opener_;
};

/// The message for a target the desktop could not open: which file or address, and why.
QString OpenFailureText(const QUrl& target, const QString& reason);

/// Opens the target; a failure is shown as a warning naming the target and the reason.
void OpenOrReport(DesktopService& desktop, model::MessageService& messages, const QUrl& target);

} // namespace drelm::shell
