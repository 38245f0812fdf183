#include "records_server.h"

#include "body_dripper.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>

#include <cstdio>

namespace tallyscope {

namespace {

using StatusCode = QHttpServerResponder::StatusCode;

// Captures the hop number and the file name. For example, "/_hop/2/record-2024.tsv" gives hop 2.
const QRegularExpression hopPath(QStringLiteral("^/_hop/(\\d+)/([^/]+)$"));
// Only a single path segment matches, so nested paths end in 404.
const QRegularExpression filePath(QStringLiteral("^/([^/]+)$"));

// With a body, as most servers send: Qt 6.4's client mixes up the lengths of an empty-bodied
// redirect and the response it leads to.
void redirect(QHttpServerResponder& responder, const QString& location) {
    responder.write(QByteArray("moved\n"),
                    {{"Location", location.toUtf8()}, {"Content-Type", "text/plain"}},
                    StatusCode::Found);
}

// Tries an EC key first, then RSA, and returns the first that parses. Nothing comes back when
// neither parses.
std::optional<QSslKey> readKey(const QByteArray& pem) {
    for (const auto algorithm : {QSsl::Ec, QSsl::Rsa}) {
        QSslKey key(pem, algorithm, QSsl::Pem);
        if (!key.isNull())
            return key;
    }
    return std::nullopt;
}

// HTTP chunk framing: the size in hex, CRLF, the data, then CRLF. For example, 1024 bytes are
// framed as "400\r\n" followed by the data and "\r\n".
QByteArray chunk(const QByteArray& data) {
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

} // namespace

RecordsServer::RecordsServer(ServerOptions options, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_options(std::move(options)) {}

quint16 RecordsServer::start(QString* error) {
    if (!m_options.certificatePath.isEmpty()) {
        QFile certificateFile(m_options.certificatePath);
        QFile keyFile(m_options.keyPath);
        // Both files must open, or no TLS is set up and start fails.
        if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Cannot read the certificate or key");
            return 0;
        }
        const QSslCertificate certificate(certificateFile.readAll(), QSsl::Pem);
        const std::optional<QSslKey> key = readKey(keyFile.readAll());
        if (certificate.isNull() || !key) {
            *error = QStringLiteral("Invalid PEM certificate or key");
            return 0;
        }
        sslSetup(certificate, *key);
    }
    // A port of 0 in the options lets the system pick a free one, and listen returns the port it
    // actually bound.
    const quint16 port = listen(QHostAddress::LocalHost, m_options.port);
    if (port == 0)
        *error = QStringLiteral("Cannot listen on 127.0.0.1:%1").arg(m_options.port);
    return port;
}

bool RecordsServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    const QString path = request.url().path();
    // /_requests itself is never counted, so polling the counts does not change them.
    if (path == QLatin1String("/_requests")) {
        QJsonObject counts;
        for (auto it = m_requests.cbegin(); it != m_requests.cend(); ++it)
            counts.insert(it.key(), it.value());
        responder.write(QJsonDocument(counts));
        return true;
    }
    // Every other request is counted, including non-GET and unknown paths.
    ++m_requests[path];
    std::fprintf(stderr, "%s %s\n",
                 request.method() == QHttpServerRequest::Method::Get ? "GET" : "other",
                 qPrintable(path));

    if (request.method() != QHttpServerRequest::Method::Get) {
        responder.write(StatusCode::MethodNotAllowed);
        return true;
    }
    if (const auto match = hopPath.match(path); match.hasMatch()) {
        serveFile(std::move(responder), match.captured(2), match.captured(1).toInt(), path);
    } else if (const auto fileMatch = filePath.match(path); fileMatch.hasMatch()) {
        serveFile(std::move(responder), fileMatch.captured(1), 0, path);
    } else {
        responder.write(StatusCode::NotFound);
    }
    return true;
}

void RecordsServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(StatusCode::NotFound);
}

void RecordsServer::serveFile(QHttpServerResponder&& responder, const QString& fileName, int hop,
                              const QString& path) {
    const FileBehaviour behaviour = m_options.behaviourOf(fileName);
    // redirectTo applies only to a direct request (hop 0). There it takes precedence over a loop
    // and over hops.
    if (!behaviour.redirectTo.isEmpty() && hop == 0)
        return redirect(responder, behaviour.redirectTo);
    // A loop redirects to the very path that was requested, for ever.
    if (behaviour.redirectLoop)
        return redirect(responder, path);
    // With redirectHops 2: /f goes to /_hop/1/f, then to /_hop/2/f, which is served because 2 is
    // not below 2.
    if (hop < behaviour.redirectHops)
        return redirect(responder, QStringLiteral("/_hop/%1/%2").arg(hop + 1).arg(fileName));
    // Any configured status replaces the file, even 200, with a short text body.
    if (behaviour.status != 0) {
        responder.write(QByteArray("status ") + QByteArray::number(behaviour.status) + '\n',
                        "text/plain", StatusCode(behaviour.status));
        return;
    }

    QFile file(m_options.folder + QLatin1Char('/') + fileName);
    // Names beginning with a dot are answered as not found, which also covers "." and "..".
    if (fileName.startsWith(QLatin1Char('.')) || !file.open(QIODevice::ReadOnly)) {
        responder.write(StatusCode::NotFound);
        return;
    }
    QByteArray body = file.readAll();
    QByteArray contentType = "text/plain; charset=utf-8";
    if (behaviour.invalidUtf8) {
        // Decodes the file as UTF-8 and stores it as Latin-1 bytes. Non-ASCII characters become
        // single bytes, which are not valid UTF-8.
        body = QString::fromUtf8(body).toLatin1();
        contentType = "text/plain; charset=iso-8859-1";
    }

    // Chunked takes precedence over stall and drip. The whole encoded body is written at once, and
    // an empty file sends only the final zero chunk.
    if (behaviour.chunked) {
        responder.writeStatusLine(StatusCode::Ok);
        responder.writeHeader("Content-Type", contentType);
        responder.writeHeader("Transfer-Encoding", "chunked");
        // For example, 2500 bytes go out as chunks of 1024, 1024 and 452, then the zero chunk.
        constexpr qsizetype chunkSize = 1024;
        QByteArray encoded;
        for (qsizetype at = 0; at < body.size(); at += chunkSize)
            encoded += chunk(body.mid(at, chunkSize));
        encoded += "0\r\n\r\n";
        responder.writeBody(encoded);
        return;
    }
    // A dripIntervalMs of 0 or more means the option was set. The announced length is always the
    // full body, so the client keeps waiting for the rest.
    if (behaviour.stall || behaviour.dripIntervalMs >= 0) {
        responder.writeStatusLine(StatusCode::Ok);
        responder.writeHeader("Content-Type", contentType);
        responder.writeHeader("Content-Length", QByteArray::number(body.size()));
        // Half rounded down. For example, 101 bytes send 50.
        if (behaviour.stall)
            BodyDripper::stall(std::move(responder), body, body.size() / 2);
        else
            BodyDripper::drip(std::move(responder), body, behaviour.dripIntervalMs);
        return;
    }
    responder.write(body, {{"Content-Type", contentType}});
}

} // namespace tallyscope
