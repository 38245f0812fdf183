#pragma once

#include "server_options.h"

#include <QAbstractHttpServer>
#include <QHash>

class QHttpServerResponder;

namespace tallyscope {

// Serves "/<file>" from the options' folder, read afresh for every request, and answers as
// the file's FileBehaviour says. GET /_requests yields {"<path>": count} of every other
// request so far; every other request is also printed on stderr.
class RecordsServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit RecordsServer(ServerOptions options, QObject* parent = nullptr);

    // Listens on 127.0.0.1 (with TLS when the options name a certificate); yields the port,
    // or 0 and sets `error`.
    quint16 start(QString* error);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void serveFile(QHttpServerResponder&& responder, const QString& fileName, int hop,
                   const QString& path);

    ServerOptions m_options;
    QHash<QString, int> m_requests;
};

} // namespace tallyscope
