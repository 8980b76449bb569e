#pragma once

#include <map>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace drelm::test {

/// A small HTTP/1.1 server on the loopback interface for the update tests: fixed answers per path, basic
/// authentication, slow and stalled bodies, and the role of an HTTP proxy with its own credentials.
class TestHttpServer final : public QObject {
public:
    struct Answer {
        int Status = 200;
        QByteArray Body;
        /// Sends the body in pieces of this size, one per interval; 0 sends it at once.
        int PieceBytes = 0;
        int PieceIntervalMs = 0;
        /// Sends the headers and half of the body, then nothing more while the connection stays open.
        bool Stall = false;
    };

    /// One request as the server saw it.
    struct Request {
        QByteArray Target; ///< as in the request line: a path, or an absolute address for a proxy
        QByteArray Authorization;
        QByteArray ProxyAuthorization;
    };

    TestHttpServer();
    ~TestHttpServer() override;

    QString Url(const QString& path) const;
    void SetAnswer(const QString& path, Answer answer);
    void SetBody(const QString& path, const QByteArray& body) { SetAnswer(path, Answer{200, body}); }
    /// Every request needs these credentials (401 otherwise).
    void RequireBasicAuth(const QString& user, const QString& password);
    /// Requests in proxy form (an absolute address) need these proxy credentials (407 otherwise).
    void RequireProxyAuth(const QString& user, const QString& password);
    const QList<Request>& Requests() const noexcept { return requests_; }
    /// The paths asked for, whether directly or through the proxy form.
    QStringList RequestedPaths() const;
    quint16 Port() const { return server_.serverPort(); }

private:
    void accept();
    void read(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const Request& request);
    void send(QTcpSocket* socket, int status, const QByteArray& extraHeaders, const QByteArray& body,
              qsizetype bodyBytesNow, qsizetype contentLength);
    void sendPieces(QTcpSocket* socket, const QByteArray& rest, int pieceBytes, int intervalMs);

    QTcpServer server_;
    std::map<QString, Answer> answers_;
    QByteArray requiredAuth_;
    QByteArray requiredProxyAuth_;
    QList<Request> requests_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

} // namespace drelm::test
