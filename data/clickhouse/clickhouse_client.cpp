#include "data/clickhouse/clickhouse_client.h"

#include "data/clickhouse/clickhouse_exception.h"
#include "data/loader/download_exception.h"
#include "data/loader/records_url.h"

#include <QUrlQuery>

#include <exception>
#include <utility>

namespace tallyscope {

namespace {

class GatheringSink final : public HttpBodySink {
public:
    void write(QByteArrayView bytes) override { body.append(bytes); }
    QByteArray body;
};

ClickHouseException failureOf(const ClickHouseEndpoint& endpoint, const DownloadException& error) {
    const QString server = QStringLiteral("ClickHouse at %1").arg(endpoint.displayUrl());
    if (!error.serverText().isEmpty())
        return ClickHouseException(
            QStringLiteral("%1 refused the statement: %2").arg(server, error.serverText()),
            error.serverText());
    if (error.httpStatus() != 0)
        return ClickHouseException(
            QStringLiteral("%1 refused the statement: %2").arg(server, error.reason()));
    return ClickHouseException(QStringLiteral("%1: %2").arg(server, error.reason()));
}

using Parameters = QList<std::pair<QByteArray, QString>>;

// Every character but the unreserved ones percent-encoded: a server reading the query as a
// form would take a plain "+" for a space.
QString queryText(const Parameters& parameters) {
    QByteArray text;
    for (const auto& [name, value] : parameters) {
        if (!text.isEmpty())
            text += '&';
        text += name + '=' + value.toUtf8().toPercentEncoding();
    }
    return QString::fromLatin1(text);
}

// Every awaited task is made in a statement of its own: GCC 12 destroys temporaries of a
// co_await expression twice.
QCoro::Task<QByteArray> run(ClickHouseEndpoint endpoint, std::shared_ptr<HttpClient> http,
                            TransferLimits limits, Parameters parameters, QByteArray body) {
    if (!endpoint.database.isEmpty())
        parameters.append({"database", endpoint.database});
    parameters.append({"wait_end_of_query", QStringLiteral("1")});
    HttpRequest request;
    request.url = endpoint.url;
    request.url.setQuery(queryText(parameters), QUrl::StrictMode);
    request.method = "POST";
    request.headers = {{"Content-Type", "text/plain; charset=UTF-8"}};
    request.body = std::move(body);
    GatheringSink sink;
    std::exception_ptr failure;
    try {
        QCoro::Task<HttpResponse> sending = http->send(std::move(request), limits, sink, {});
        co_await sending;
    } catch (const DownloadException& error) {
        failure = std::make_exception_ptr(failureOf(endpoint, error));
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(sink.body);
}

} // namespace

ClickHouseEndpoint ClickHouseEndpoint::parse(const QString& text, const QString& database) {
    QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        throw ClickHouseException(
            QStringLiteral("%1 is no ClickHouse address: it needs http:// or https://, a host "
                           "and, as a rule, the port of the HTTP interface (8123)")
                .arg(tallyscope::displayUrl(text)));
    }
    ClickHouseEndpoint endpoint;
    const QUrlQuery query(url);
    endpoint.database = !database.isEmpty() ? database
                        : query.hasQueryItem(QStringLiteral("database"))
                            ? query.queryItemValue(QStringLiteral("database"), QUrl::FullyDecoded)
                            : defaultDatabase.toString();
    url.setQuery(QString());
    url.setFragment(QString());
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    endpoint.url = url;
    return endpoint;
}

QString ClickHouseEndpoint::displayUrl() const {
    QString shown = tallyscope::displayUrl(url);
    if (shown.endsWith(u'/'))
        shown.chop(1);
    return shown;
}

ClickHouseClient::ClickHouseClient(ClickHouseEndpoint endpoint, std::shared_ptr<HttpClient> http,
                                   TransferLimits limits)
    : m_endpoint(std::move(endpoint))
    , m_http(std::move(http))
    , m_limits(limits) {}

QCoro::Task<QByteArray> ClickHouseClient::query(QByteArray sql) const {
    return run(m_endpoint, m_http, m_limits, {}, std::move(sql));
}

QCoro::Task<> ClickHouseClient::execute(QByteArray sql) const {
    QCoro::Task<QByteArray> running = run(m_endpoint, m_http, m_limits, {}, std::move(sql));
    co_await running;
}

QCoro::Task<> ClickHouseClient::insert(QByteArray statement, QByteArray data) const {
    QCoro::Task<QByteArray> running = run(
        m_endpoint, m_http, m_limits, {{"query", QString::fromUtf8(statement)}}, std::move(data));
    co_await running;
}

ClickHouseClient ClickHouseClient::withLimits(TransferLimits limits) const {
    return ClickHouseClient(m_endpoint, m_http, limits);
}

ClickHouseClient ClickHouseClient::inDefaultDatabase() const {
    ClickHouseEndpoint endpoint = m_endpoint;
    endpoint.database.clear();
    return ClickHouseClient(std::move(endpoint), m_http, m_limits);
}

} // namespace tallyscope
