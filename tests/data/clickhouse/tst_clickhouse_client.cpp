#include "support/clickhouse_server_process.h"
#include "support/program_run.h"
#include "support/task_waiting.h"
#include "test_year_files.h"

#include "data/clickhouse/clickhouse_client.h"
#include "data/clickhouse/clickhouse_exception.h"
#include "data/clickhouse/key_id.h"
#include "data/clickhouse/row_binary_reader.h"
#include "data/clickhouse/sql_text.h"
#include "data/loader/curl_http_client.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

using namespace tallyscope;
using namespace tallyscope::testing;

ClickHouseClient clientOf(const QString& url, const QString& database = QStringLiteral("default")) {
    return ClickHouseClient(ClickHouseEndpoint::parse(url, database),
                            std::make_shared<CurlHttpClient>());
}

// Names beyond those a year file can carry: every control character, tabs and line feeds.
QStringList namesForLiterals() {
    QStringList names = hostileNames();
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    names << controls + QChar(u'\x7f') << QStringLiteral("tab\there")
          << QStringLiteral("line\nfeed") << QStringLiteral("\\\\''\\'") << QString()
          << QStringLiteral("x') OR 1=1 --");
    return names;
}

ProgramRun runIngest(const QStringList& arguments) {
    return runProgram(QStringLiteral(INGEST_PATH), arguments);
}

} // namespace

class TestClickHouseClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void literalsRoundTrip_data();
    void literalsRoundTrip();
    void identifiersRoundTrip_data();
    void identifiersRoundTrip();
    void endpoints_data();
    void endpoints();
    void failuresNameTheServerAndQuoteIt_data();
    void failuresNameTheServerAndQuoteIt();
    void ingestCommandLine_data();
    void ingestCommandLine();
    void ingestFailures_data();
    void ingestFailures();
    void reportFailures_data();
    void reportFailures();

private:
    QTemporaryDir m_dir;
    ClickHouseServerProcess m_server;
};

void TestClickHouseClient::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_server.start(m_dir.path() + "/server"), qPrintable(m_server.failure()));
}

void TestClickHouseClient::literalsRoundTrip_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : namesForLiterals())
        QTest::newRow(qPrintable(name.left(24).toUtf8().toPercentEncoding(" '\\"))) << name;
}

// A name written through sqlString comes back from the server as it was, in a query that
// still has its one column; the server's id of it is keyId's.
void TestClickHouseClient::literalsRoundTrip() {
    QFETCH(QString, name);
    const QByteArray literal = sqlString(name);
    QVERIFY(!literal.contains('\n') && !literal.contains('\t') && !literal.contains('\0'));
    const QByteArray answer =
        wait(clientOf(m_server.url())
                 .query("SELECT " + literal + ", reinterpretAsUInt64(SHA256(" + literal +
                        ")) FORMAT RowBinary"));
    RowBinaryReader reader(answer);
    QCOMPARE(reader.readString(), name);
    QCOMPARE(reader.readUInt64(), keyId(name));
    QVERIFY(reader.atEnd());
}

void TestClickHouseClient::identifiersRoundTrip_data() {
    QTest::addColumn<QString>("database");
    QTest::newRow("backquote") << QStringLiteral("tally`scope");
    QTest::newRow("backslash and quote") << QStringLiteral("back\\slash'quote");
    QTest::newRow("space and non-ASCII") << QStringLiteral("usage 日本");
    QTest::newRow("statement after it") << QStringLiteral("x`; DROP DATABASE default; --");
}

// A database of any name is created, used and dropped as that name.
void TestClickHouseClient::identifiersRoundTrip() {
    QFETCH(QString, database);
    const ClickHouseClient server = clientOf(m_server.url());
    wait(server.execute("CREATE DATABASE " + sqlIdentifier(database)));
    wait(
        server.execute("CREATE TABLE " + sqlIdentifier(database) + ".t (x UInt8) ENGINE = Memory"));
    const QByteArray answer = wait(
        server.query("SELECT count() FROM system.tables WHERE database = " + sqlString(database) +
                     " AND name = 't' FORMAT RowBinary"));
    QCOMPARE(RowBinaryReader(answer).readUInt64(), 1u);
    wait(server.execute("DROP DATABASE " + sqlIdentifier(database)));
    const QByteArray databases = wait(server.query(
        "SELECT count() FROM system.databases WHERE name = 'default' FORMAT RowBinary"));
    QCOMPARE(RowBinaryReader(databases).readUInt64(), 1u);
}

void TestClickHouseClient::endpoints_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expectedDatabase");

    QTest::newRow("port only") << "http://127.0.0.1:8123"
                               << ""
                               << "http://127.0.0.1:8123/"
                               << "tallyscope";
    QTest::newRow("database in the URL") << "https://ch.example:8443/?database=usage"
                                         << ""
                                         << "https://ch.example:8443/"
                                         << "usage";
    QTest::newRow("database given") << "http://user:secret@ch.example:8123/?database=usage"
                                    << "other"
                                    << "http://user:secret@ch.example:8123/"
                                    << "other";
    QTest::newRow("encoded database") << " http://h:8123/?database=a%26b%20c "
                                      << ""
                                      << "http://h:8123/"
                                      << "a&b c";
    QTest::newRow("no scheme") << "ch.example:8123"
                               << ""
                               << ""
                               << "";
    QTest::newRow("other scheme") << "ftp://ch.example/"
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("no host") << "http:///x"
                             << ""
                             << ""
                             << "";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
}

void TestClickHouseClient::endpoints() {
    QFETCH(QString, text);
    QFETCH(QString, database);
    QFETCH(QString, url);
    QFETCH(QString, expectedDatabase);
    std::optional<ClickHouseEndpoint> endpoint;
    QString failure;
    try {
        endpoint = ClickHouseEndpoint::parse(text, database);
    } catch (const ClickHouseException& error) {
        failure = error.message();
    }
    if (url.isEmpty()) {
        QVERIFY(!endpoint);
        QVERIFY2(failure.contains(u"is no ClickHouse address"), qPrintable(failure));
        return;
    }
    QVERIFY2(endpoint, qPrintable(failure));
    QCOMPARE(endpoint->url.toString(), url);
    QCOMPARE(endpoint->database, expectedDatabase);
    QVERIFY(!endpoint->displayUrl().contains(u"secret"));
}

void TestClickHouseClient::failuresNameTheServerAndQuoteIt_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing table") << QString() << QByteArray("SELECT * FROM no_such_table")
                                   << "^ClickHouse at http://127\\.0\\.0\\.1:\\d+ refused the "
                                      "statement: Code: 60\\b.*no_such_table";
    QTest::newRow("syntax error, its lines joined")
        << QString() << QByteArray("SELECT (1,\n\n  2 FROM")
        << "^ClickHouse at http://127\\.0\\.0\\.1:\\d+ refused the statement: Code: 62\\b[^\\n]*$";
    QTest::newRow("no server, no credentials shown")
        << QStringLiteral("http://alice:s3cret@127.0.0.1:1/") << QByteArray("SELECT 1")
        << "^ClickHouse at http://127\\.0\\.0\\.1:1: cannot connect: Connection refused$";
}

// What went wrong reads as the server's own words, after which server said them.
void TestClickHouseClient::failuresNameTheServerAndQuoteIt() {
    QFETCH(QString, url);
    QFETCH(QByteArray, sql);
    QFETCH(QString, message);
    const auto outcome = waitForOutcome(clientOf(url.isEmpty() ? m_server.url() : url).query(sql));
    const auto error = outcome.failureAs<ClickHouseException>();
    QVERIFY(error);
    QVERIFY2(error->message().contains(QRegularExpression(message)), error->what());
    QVERIFY(!error->message().contains(u"s3cret"));
}

void TestClickHouseClient::ingestCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("no server") << QStringList{"record-2025.tsv"} << "--clickhouse URL is required";
    QTest::newRow("no file") << QStringList{"--clickhouse", "http://127.0.0.1:1/"}
                             << "no FILE given";
    QTest::newRow("a file without its year")
        << QStringList{"--clickhouse", "http://127.0.0.1:1/", "runs.tsv"}
        << "'runs.tsv' is not named as a year file (record-YEAR.tsv)";
    QTest::newRow("a year with a leading zero")
        << QStringList{"--clickhouse", "http://127.0.0.1:1/", "record-02025.tsv"}
        << "'record-02025.tsv' is not named as a year file";
    QTest::newRow("a cluster without shards")
        << QStringList{"--clickhouse", "http://127.0.0.1:1/", "--cluster", "c", "record-2025.tsv"}
        << "--cluster and --shard go together";
    QTest::newRow("unknown option")
        << QStringList{"--force", "record-2025.tsv"} << "unknown option '--force'";
    QTest::newRow("a value missing")
        << QStringList{"record-2025.tsv", "--database"} << "--database needs a value";
    QTest::newRow("a file after --")
        << QStringList{"--clickhouse=http://127.0.0.1:1/", "--", "--force"}
        << "'--force' is not named as a year file";
}

void TestClickHouseClient::ingestCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const ProgramRun run = runIngest(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.startsWith("tallyscope-ingest: " + message.toUtf8()), run.err.constData());
    QVERIFY(run.err.contains("usage: tallyscope-ingest --clickhouse URL"));
}

void TestClickHouseClient::ingestFailures_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");

    QTest::newRow("no server") << QStringList{"--clickhouse", "http://127.0.0.1:1/"} << "good"
                               << "ClickHouse at http://127.0.0.1:1: cannot connect: Connection "
                                  "refused";
    QTest::newRow("a cluster the server does not know")
        << QStringList{"--cluster", "elsewhere", "--shard", "{server}"} << "good"
        << "The cluster \"elsewhere\" of ClickHouse at http://127.0.0.1:{port} has 0 shards, but "
           "1 were given";
    QTest::newRow("a table that is not Tallyscope's")
        << QStringList{"--database", "taken"} << "good"
        << "ClickHouse at http://127.0.0.1:{port} refused the statement: Code: ";
    QTest::newRow("a file that is missing")
        << QStringList{} << "missing"
        << "{folder}/record-2025.tsv: No such file or directory";
    QTest::newRow("a file in which no line is a record")
        << QStringList{} << "garbage"
        << "{folder}/record-2025.tsv: None of its 35 bytes is a valid line, so the runs of 2025 "
           "are "
           "left as they were";
    // Applications and systems have 16-bit ids in the parsed records: one name more than fit
    // fails the file as it fails the report, and no run goes to the server under another name.
    QTest::newRow("too many applications")
        << QStringList{} << "apps"
        << "{folder}/record-2025.tsv: more than 65535 distinct applications\n";
    QTest::newRow("too many operating systems")
        << QStringList{} << "oses"
        << "{folder}/record-2025.tsv: more than 65535 distinct operating systems\n";
}

// Each failure ends the program with 1 and a line that says what went wrong; the runs stored
// before stay as they were.
void TestClickHouseClient::ingestFailures() {
    QFETCH(QStringList, options);
    QFETCH(QString, file);
    QFETCH(QString, message);
    const QString server = m_server.url();
    const ClickHouseClient client = clientOf(server);
    QTemporaryDir folder;
    writeYearFile(folder.path(), 2025, 200, 5);
    ProgramRun run = runIngest(
        {"--clickhouse", server, "--database", "kept", folder.path() + "/record-2025.tsv"});
    QCOMPARE(run.exitCode, 0);
    const auto runsKept = [&] {
        return RowBinaryReader(wait(clientOf(server, "kept")
                                        .query("SELECT toUInt64(sum(runs)) FROM ingests WHERE "
                                               "version = (SELECT max(version) FROM ingests) "
                                               "FORMAT RowBinary")))
            .readUInt64();
    };
    const std::uint64_t before = runsKept();

    wait(client.execute("CREATE DATABASE IF NOT EXISTS taken"));
    wait(client.execute("CREATE TABLE IF NOT EXISTS taken.runs (x String) ENGINE = Memory"));
    if (file == u"garbage") {
        QFile garbage(folder.path() + "/record-2025.tsv");
        QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        garbage.write("<html><body>Not here</body></html>\n");
    } else if (file == u"missing") {
        QVERIFY(QFile::remove(folder.path() + "/record-2025.tsv"));
    } else if (file == u"apps" || file == u"oses") {
        QByteArray lines;
        for (int i = 0; i <= 65'535; ++i) {
            const QByteArray name = "name " + QByteArray::number(i);
            lines += file == u"apps" ? "2025-03-05 10:00:00\t" + name + "\t1.0\tjdoe\tWS-1\tLinux\n"
                                     : "2025-03-05 10:00:00\tapp\t1.0\tjdoe\tWS-1\t" + name + '\n';
        }
        QFile names(folder.path() + "/record-2025.tsv");
        QVERIFY(names.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(names.write(lines), lines.size());
    }
    QStringList arguments;
    for (QString option : options)
        arguments << option.replace(QStringLiteral("{server}"), server);
    if (!arguments.contains(u"--clickhouse"))
        arguments << "--clickhouse" << server;
    if (!arguments.contains(u"--database"))
        arguments << "--database"
                  << "kept";
    run = runIngest(arguments << folder.path() + "/record-2025.tsv");
    QCOMPARE(run.exitCode, 1);
    const QString expected =
        "tallyscope-ingest: " +
        QString(message)
            .replace(QStringLiteral("{port}"), QString::number(m_server.httpPort()))
            .replace(QStringLiteral("{folder}"), folder.path());
    QVERIFY2(QString::fromUtf8(run.err).startsWith(expected), run.err.constData());
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(runsKept(), before);
}

void TestClickHouseClient::reportFailures_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("no server") << QStringList{"--clickhouse", "http://127.0.0.1:1/"}
                               << "tallyscope-stats: ClickHouse at http://127.0.0.1:1: cannot "
                                  "connect: Connection refused\n";
    QTest::newRow("nothing ingested")
        << QStringList{"--clickhouse", "{server}", "--database", "empty"}
        << "tallyscope-stats: ClickHouse at http://127.0.0.1:{port} refused the statement: Code: "
           "81";
    QTest::newRow("not an address") << QStringList{"--clickhouse", "127.0.0.1:8123"}
                                    << "tallyscope-stats: 127.0.0.1:8123 is no ClickHouse address";
}

void TestClickHouseClient::reportFailures() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("{server}"), m_server.url());
    const ProgramRun run = runProgram(QStringLiteral(STATS_PATH), arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(QString::fromUtf8(run.err).startsWith(QString(message).replace(
                 QStringLiteral("{port}"), QString::number(m_server.httpPort()))),
             run.err.constData());
}

QTEST_GUILESS_MAIN(TestClickHouseClient)
#include "tst_clickhouse_client.moc"
