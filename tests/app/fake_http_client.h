#pragma once

#include "data/loader/http_client.h"
#include "data/records/utf8_text.h"

#include <QCoroTimer>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace tallyscope::testing {

// A records server in memory: serves the year files it holds (reporting progress at half and at
// the whole), fails the years marked failing or absent, and keeps every request waiting while
// held.
class FakeHttpClient : public HttpClient {
public:
    struct Server {
        QHash<int, QByteArray> files;
        QSet<int> failing;
        bool held = false;
        QStringList requests;
    };

    explicit FakeHttpClient(std::shared_ptr<Server> server)
        : m_server(std::move(server)) {}

    QCoro::Task<Utf8Text> getText(QUrl url, TransferLimits, ProgressCallback onProgress) override {
        // The server outlives the request even when the client goes first.
        const std::shared_ptr<Server> server = m_server;
        const QString name = url.fileName();
        server->requests << name;
        while (server->held) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        }
        const int year = name.mid(7, 4).toInt();
        if (server->failing.contains(year) || !server->files.contains(year)) {
            throw std::runtime_error("HTTP 503 for " + name.toStdString());
        }
        const QByteArray body = server->files.value(year);
        if (onProgress) {
            onProgress(body.size() / 2, body.size());
            onProgress(body.size(), body.size());
        }
        co_return Utf8Text::fromString(QString::fromUtf8(body));
    }

private:
    std::shared_ptr<Server> m_server;
};

} // namespace tallyscope::testing
