#pragma once

#include "data/loader/http_client.h"
#include "data/loader/transfer_limits.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>

namespace tallyscope {

// Where a Tallyscope database lives: a ClickHouse server's HTTP address and the database.
struct ClickHouseEndpoint {
    static constexpr QStringView defaultDatabase = u"tallyscope";

    QUrl url; // http or https, credentials in the user information; no query
    QString database;

    // From a URL such as "http://user:secret@host:8123/?database=usage": its database
    // parameter names the database unless `database` does, else defaultDatabase. Throws
    // ClickHouseException when the text is no http or https URL with a host.
    static ClickHouseEndpoint parse(const QString& text, const QString& database = {});

    // The server as messages show it: without user name and password.
    QString displayUrl() const;
    friend bool operator==(const ClickHouseEndpoint&, const ClickHouseEndpoint&) = default;
};

// Statements for one ClickHouse server over its HTTP interface, through the project's HTTP
// client (its limits, time-outs and messages). The statement goes in the body of a POST, an
// INSERT's data in the body with the statement in the address. The server answers only once
// the statement has finished (wait_end_of_query), so that a failure halfway is a refusal with
// the server's message, never a cut answer. Failures are ClickHouseExceptions.
//
// A task keeps what it needs of the client, so the client may go while it runs; the HTTP
// client must stay until the task ends (destroying it cancels the transfer).
class ClickHouseClient {
public:
    ClickHouseClient(ClickHouseEndpoint endpoint, std::shared_ptr<HttpClient> http,
                     TransferLimits limits = {});

    // A query's answer, whole, in the format the query names.
    QCoro::Task<QByteArray> query(QByteArray sql) const;
    // A statement whose answer is nothing: DDL, ALTER, OPTIMIZE, INSERT … VALUES.
    QCoro::Task<> execute(QByteArray sql) const;
    // `statement` (INSERT INTO … FORMAT …) with `data` as its input.
    QCoro::Task<> insert(QByteArray statement, QByteArray data) const;

    const ClickHouseEndpoint& endpoint() const noexcept { return m_endpoint; }
    // The same server with other limits (long maintenance statements).
    ClickHouseClient withLimits(TransferLimits limits) const;
    // The same server, its statements run in the server's default database: for those that
    // name their tables in full, such as the one that creates the database.
    ClickHouseClient inDefaultDatabase() const;

private:
    ClickHouseEndpoint m_endpoint;
    std::shared_ptr<HttpClient> m_http;
    TransferLimits m_limits;
};

} // namespace tallyscope
