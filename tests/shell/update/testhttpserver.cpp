/*
 * Serves HTTP/1.1 on loopback for the update tests. accept() wires each new socket to read(),
 * which buffers that socket's bytes until a blank line ends the head, records the request and
 * hands it to respond(). respond() checks proxy credentials first and basic credentials second,
 * then looks the path up in answers_. It sends the answer whole, half and then stalled, or headers
 * first with the body in timed pieces through sendPieces(). Every answer says Connection: close,
 * and a socket is deleted once it disconnects, which also drops its buffer.
 */
#include "testhttpserver.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace drelm::test {

namespace {

QByteArray basic(const QString& user, const QString& password) {
    // For user a and password b the value is Basic plus the Base64 of a:b, and respond() compares
    // it byte for byte with the request header.
    return "Basic " + (user + u':' + password).toUtf8().toBase64();
}

QByteArray header(const QList<QByteArray>& lines, QByteArrayView name) {
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        // Names match case-insensitively, and the first match wins; a line with no colon, or a
        // colon at position 0, is skipped, and an absent header yields an empty array.
        if (colon > 0 && line.first(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.sliced(colon + 1).trimmed();
    }
    return {};
}

QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 407:
        return "Proxy Authentication Required";
    default:
        return "Status";
    }
}

QString pathOf(const QByteArray& target) {
    if (target.startsWith("http://"))
        return QUrl::fromEncoded(target).path(QUrl::FullyEncoded);
    return QString::fromUtf8(target);
}

} // namespace

TestHttpServer::TestHttpServer() {
    connect(&server_, &QTcpServer::newConnection, this, &TestHttpServer::accept);
    // Port 0 lets the system pick a free port, and Url() and Port() read the one chosen.
    server_.listen(QHostAddress::LocalHost, 0);
}

TestHttpServer::~TestHttpServer() {
    server_.close();
    // The open connections go while the buffers they use are still there.
    qDeleteAll(server_.findChildren<QTcpSocket*>());
}

QString TestHttpServer::Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void TestHttpServer::SetAnswer(const QString& path, Answer answer) { answers_[path] = std::move(answer); }

void TestHttpServer::RequireBasicAuth(const QString& user, const QString& password) {
    requiredAuth_ = basic(user, password);
}

void TestHttpServer::RequireProxyAuth(const QString& user, const QString& password) {
    requiredProxyAuth_ = basic(user, password);
}

QStringList TestHttpServer::RequestedPaths() const {
    QStringList paths;
    for (const Request& request : requests_)
        paths.append(pathOf(request.Target));
    return paths;
}

void TestHttpServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The lambda holds the raw pointer; erasing the buffer when the socket is destroyed keeps
        // a later socket at the same address from inheriting old bytes.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { buffers_.erase(socket); });
    }
}

void TestHttpServer::read(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    // A head that arrives over several reads waits in buffer; each call parses one request, and
    // bytes after the blank line stay buffered.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Splitting on LF leaves a trailing CR on each line, which header() and the trimmed() below
    // remove.
    const QList<QByteArray> lines = buffer.first(end).split('\n');
    buffer.remove(0, end + 4);
    const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
    Request request;
    // For GET /a HTTP/1.1 the target is /a; a request line without a space gives an empty target.
    request.Target = requestLine.size() > 1 ? requestLine[1] : QByteArray();
    request.Authorization = header(lines, "Authorization");
    request.ProxyAuthorization = header(lines, "Proxy-Authorization");
    requests_.append(request);
    respond(socket, request);
}

void TestHttpServer::respond(QTcpSocket* socket, const Request& request) {
    const bool viaProxy = request.Target.startsWith("http://");
    // Only proxy-form requests are checked against the proxy credentials, and a missing header
    // reads as empty.
    if (viaProxy && request.ProxyAuthorization != requiredProxyAuth_) {
        send(socket, 407, "Proxy-Authenticate: Basic realm=\"proxy\"\r\n", {}, 0, 0);
        return;
    }
    // Basic authentication applies to direct and proxied requests alike, after the proxy check.
    if (!requiredAuth_.isEmpty() && request.Authorization != requiredAuth_) {
        send(socket, 401, "WWW-Authenticate: Basic realm=\"updates\"\r\n", {}, 0, 0);
        return;
    }
    const auto found = answers_.find(pathOf(request.Target));
    if (found == answers_.end()) {
        send(socket, 404, {}, {}, 0, 0);
        return;
    }
    const Answer& answer = found->second;
    if (answer.Stall) {
        // For a 10-byte body, Content-Length says 10 but only 5 bytes go out, and send() then
        // leaves the connection open because fewer bytes went out than were announced.
        send(socket, answer.Status, {}, answer.Body, answer.Body.size() / 2, answer.Body.size());
        return;
    }
    if (answer.PieceBytes <= 0) {
        send(socket, answer.Status, {}, answer.Body, answer.Body.size(), answer.Body.size());
        return;
    }
    // Sends the headers with the full Content-Length and no body bytes; the timers then write the
    // body.
    send(socket, answer.Status, {}, answer.Body, 0, answer.Body.size());
    sendPieces(socket, answer.Body, answer.PieceBytes, answer.PieceIntervalMs);
}

void TestHttpServer::send(QTcpSocket* socket, int status, const QByteArray& extraHeaders, const QByteArray& body,
                          qsizetype bodyBytesNow, qsizetype contentLength) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n" + extraHeaders +
                      "Content-Length: " + QByteArray::number(contentLength) + "\r\nConnection: close\r\n\r\n";
    socket->write(head + body.first(bodyBytesNow));
    // Disconnects only when the whole body has been written, so stalled and piecewise answers keep
    // the socket open.
    if (bodyBytesNow == contentLength && contentLength == body.size())
        socket->disconnectFromHost();
}

void TestHttpServer::sendPieces(QTcpSocket* socket, const QByteArray& rest, int pieceBytes, int intervalMs) {
    QPointer<QTcpSocket> alive(socket);
    // The QPointer lets a piece that is due after the client closed, and after the socket was
    // deleted, return without touching it.
    QTimer::singleShot(intervalMs, this, [this, alive, rest, pieceBytes, intervalMs] {
        if (!alive || alive->state() != QAbstractSocket::ConnectedState)
            return;
        // For a 10-byte body in 4-byte pieces this writes 4, then 4, then 2 bytes, and disconnects
        // after the last piece.
        alive->write(rest.first(std::min<qsizetype>(pieceBytes, rest.size())));
        if (rest.size() <= pieceBytes)
            alive->disconnectFromHost();
        else
            sendPieces(alive, rest.sliced(pieceBytes), pieceBytes, intervalMs);
    });
}

} // namespace drelm::test
