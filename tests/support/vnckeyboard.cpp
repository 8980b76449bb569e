#include "vnckeyboard.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QThread>
#include <QtEndian>

namespace drelm::test {

namespace {

constexpr std::uint8_t KeyEventMessage = 4;
constexpr char SetPixelFormatMessage = 0;
constexpr std::uint8_t SetEncodingsMessage = 2;
constexpr std::uint8_t UpdateRequestMessage = 3;
constexpr std::uint8_t UpdateMessage = 0;
constexpr std::uint8_t BellMessage = 2;
constexpr std::uint8_t CutTextMessage = 3;
constexpr std::uint32_t SecurityNone = 1;
constexpr qint64 BytesPerPixel = 4;
/// Once a message has begun, the rest of it follows at once.
constexpr int MessageTimeout = 10000;

/// The number of `size` bytes, most significant first, from `at` on; bytes past the end count as 0.
std::uint32_t bigEndian(const QByteArray& bytes, qsizetype at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | (at + i < bytes.size() ? static_cast<unsigned char>(bytes.at(at + i)) : 0u);
    return value;
}

std::uint32_t bigEndian32(const QByteArray& bytes, qsizetype at) {
    return bigEndian(bytes, at, 4);
}

std::uint16_t bigEndian16(const QByteArray& bytes, qsizetype at) {
    return static_cast<std::uint16_t>(bigEndian(bytes, at, 2));
}

} // namespace

std::uint16_t VncKeyboard::FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool VncKeyboard::connectTo(std::uint16_t port, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        socket_.abort();
        socket_.connectToHost(QHostAddress::LocalHost, port);
        if (socket_.waitForConnected(static_cast<int>(deadline.remainingTime())))
            return handshake(static_cast<int>(deadline.remainingTime()));
        QThread::msleep(50);
    }
    failure_ = QStringLiteral("nothing listens on port %1: %2").arg(port).arg(socket_.errorString());
    return false;
}

QByteArray VncKeyboard::receive(qint64 size, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (socket_.bytesAvailable() < size && !deadline.hasExpired())
        if (!socket_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
    return socket_.bytesAvailable() >= size ? socket_.read(size) : QByteArray();
}

bool VncKeyboard::handshake(int timeoutMs) {
    // The server names its protocol version; the client answers with the same one, then asks for no
    // authentication (the only kind a local test needs) and a shared session.
    const QByteArray version = receive(12, timeoutMs);
    if (!version.startsWith("RFB 003.")) {
        failure_ = QStringLiteral("no VNC server greeting: \"%1\"").arg(QString::fromLatin1(version));
        return false;
    }
    socket_.write(version);
    if (version == "RFB 003.003\n") {
        // Version 3.3: the server decides the security type.
        const QByteArray type = receive(4, timeoutMs);
        if (type.size() != 4 || bigEndian32(type, 0) != SecurityNone) {
            failure_ = QStringLiteral("the VNC server asks for authentication");
            return false;
        }
    } else {
        const QByteArray count = receive(1, timeoutMs);
        const QByteArray types = count.isEmpty() ? QByteArray() : receive(static_cast<unsigned char>(count[0]), timeoutMs);
        if (!types.contains(static_cast<char>(SecurityNone))) {
            failure_ = QStringLiteral("the VNC server offers no access without authentication");
            return false;
        }
        socket_.write(QByteArray(1, static_cast<char>(SecurityNone)));
        if (version >= "RFB 003.008" && receive(4, timeoutMs) != QByteArray(4, '\0')) {
            failure_ = QStringLiteral("the VNC server refused the connection");
            return false;
        }
    }
    socket_.write(QByteArray(1, '\1'));
    // Width, height, pixel format (16 bytes) and the length of the desktop's name, then the name.
    const QByteArray init = receive(24, timeoutMs);
    if (init.size() != 24 || receive(bigEndian32(init, 20), timeoutMs).size() != bigEndian32(init, 20)) {
        failure_ = QStringLiteral("the VNC server did not describe its screen");
        return false;
    }
    // 32-bit true colour in raw pixels, the forms every server has; Qt's sends no screen before it knows the
    // encoding, and fails on an encoding given without a pixel format.
    const char pixelFormat[20] = {SetPixelFormatMessage, 0, 0, 0, 32, 24, 0, 1, 0, '\xff', 0, '\xff', 0, '\xff', 16, 8, 0};
    socket_.write(pixelFormat, sizeof pixelFormat);
    QByteArray encodings(8, '\0');
    encodings[0] = static_cast<char>(SetEncodingsMessage);
    qToBigEndian<std::uint16_t>(1, encodings.data() + 2);
    socket_.write(encodings);
    return true;
}

void VncKeyboard::requestUpdate(bool onlyChanges) {
    // The whole screen; with onlyChanges the server answers once something has changed.
    QByteArray message(10, '\0');
    message[0] = static_cast<char>(UpdateRequestMessage);
    message[1] = onlyChanges ? '\1' : '\0';
    qToBigEndian<std::uint16_t>(0xffff, message.data() + 6);
    qToBigEndian<std::uint16_t>(0xffff, message.data() + 8);
    socket_.write(message);
    socket_.waitForBytesWritten(MessageTimeout);
    updateRequested_ = true;
}

bool VncKeyboard::readUpdate(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        const QByteArray type = receive(1, static_cast<int>(deadline.remainingTime()));
        if (type.isEmpty())
            return false;
        if (type[0] == static_cast<char>(BellMessage))
            continue;
        if (type[0] == static_cast<char>(CutTextMessage)) {
            const QByteArray header = receive(7, MessageTimeout);
            if (header.size() != 7)
                return false;
            receive(bigEndian32(header, 3), MessageTimeout);
            continue;
        }
        // Raw pixels, the only encoding asked for.
        const QByteArray header = receive(3, MessageTimeout);
        if (header.size() != 3)
            return false;
        for (int rectangle = bigEndian16(header, 1); rectangle > 0; --rectangle) {
            const QByteArray area = receive(12, MessageTimeout);
            if (area.size() != 12)
                return false;
            receive(qint64{bigEndian16(area, 4)} * bigEndian16(area, 6) * BytesPerPixel, MessageTimeout);
        }
        updateRequested_ = false;
        return type[0] == static_cast<char>(UpdateMessage);
    }
}

bool VncKeyboard::waitUntilStill(int stillMs, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    requestUpdate(false);
    if (!readUpdate(timeoutMs))
        return false;
    while (!deadline.hasExpired()) {
        requestUpdate(true);
        if (!readUpdate(stillMs))
            return true;
    }
    return false;
}

bool VncKeyboard::waitForChange(int timeoutMs) {
    if (!updateRequested_)
        requestUpdate(true);
    return readUpdate(timeoutMs);
}

void VncKeyboard::send(std::uint32_t key, bool down) {
    QByteArray message(8, '\0');
    message[0] = static_cast<char>(KeyEventMessage);
    message[1] = down ? '\1' : '\0';
    qToBigEndian(key, message.data() + 4);
    socket_.write(message);
    socket_.waitForBytesWritten(5000);
}

void VncKeyboard::click(std::uint32_t key, std::uint32_t modifier) {
    if (modifier != 0)
        send(modifier, true);
    send(key, true);
    send(key, false);
    if (modifier != 0)
        send(modifier, false);
}

void VncKeyboard::type(const QString& text) {
    for (const QChar character : text)
        click(character.unicode());
}

} // namespace drelm::test
