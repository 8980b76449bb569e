#pragma once

#include <array>
#include <csignal>
#include <QObject>

class QSocketNotifier;

namespace drelm::app {

class FailureHandler;

/// Keeps a changed project when the desktop session ends the program: SIGTERM (logout, shutdown, kill),
/// SIGHUP (the terminal or session went away) and SIGINT (Ctrl+C) write it to its recovery file and then end
/// the program, and so does the session manager's request to save before the session ends, which leaves the
/// program running. The signal handler only passes the signal's number through a socket pair; the file is
/// written by the event loop, where writing files is safe. One instance per process.
class SessionEnd final : public QObject {
public:
    explicit SessionEnd(FailureHandler& failures, QObject* parent = nullptr);
    ~SessionEnd() override;
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

    /// The exit code of a program ended by the signal, as shells report it.
    static int ExitCodeFor(int signal) noexcept { return 128 + signal; }

private:
    void takeSignal();
    /// Writes a changed project to its recovery file and says on the error output what became of it; the
    /// session may be ending, so nothing waits for the user.
    void keepChangedProject(const QString& occasion);
    void restoreSignalHandling() noexcept;

    FailureHandler& failures_;
    std::array<int, 2> sockets_{-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    /// How each signal was handled before, restored once the first one was dealt with (so that another one
    /// ends the program at once) and when this object goes.
    std::array<struct sigaction, 3> previous_{};
    std::array<bool, 3> installed_{};
};

} // namespace drelm::app
