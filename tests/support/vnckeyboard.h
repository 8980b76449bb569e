#pragma once

#include <cstdint>
#include <QString>
#include <QTcpSocket>

namespace drelm::test {

/// Types into a program started on Qt's VNC platform (QT_QPA_PLATFORM=vnc:port=N) as a user at a remote
/// screen does: key presses and releases over the VNC protocol, which the program receives as real input in
/// its focused window, and watches the screen change as a user waits for a window to open. Needs no display
/// and no window manager.
class VncKeyboard final {
public:
    /// Key symbols of the VNC protocol (the X keysyms) for the keys that are not characters.
    enum Key : std::uint32_t { Tab = 0xff09, Return = 0xff0d, Escape = 0xff1b, Control = 0xffe3, Alt = 0xffe9 };

    /// A port on this machine that no one listens on at the moment.
    static std::uint16_t FreePort();

    /// Connects to the program's VNC server and completes the handshake, retrying until the program listens
    /// or the time is up; false then, with the reason in failure().
    bool connectTo(std::uint16_t port, int timeoutMs);
    QString failure() const { return failure_; }

    /// Presses and releases a key, holding the modifier (Control or Alt) meanwhile when one is given.
    void click(std::uint32_t key, std::uint32_t modifier = 0);
    /// Clicks the keys of a plain ASCII text.
    void type(const QString& text);

    /// Waits until nothing on the screen has changed for the given time; false when it never settles.
    bool waitUntilStill(int stillMs, int timeoutMs);
    /// Waits until the screen changes (a window opens, closes or is drawn anew); keys sent after it reach
    /// the window that has just opened.
    bool waitForChange(int timeoutMs);

private:
    bool handshake(int timeoutMs);
    QByteArray receive(qint64 size, int timeoutMs);
    void send(std::uint32_t key, bool down);
    void requestUpdate(bool onlyChanges);
    /// Reads the server's messages until a screen update has arrived whole; false when none came in time.
    bool readUpdate(int timeoutMs);

    QTcpSocket socket_;
    QString failure_;
    bool updateRequested_ = false;
};

} // namespace drelm::test
