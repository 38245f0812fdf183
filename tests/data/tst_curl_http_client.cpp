#include "data/loader/curl_http_client.h"
#include "data/loader/download_exception.h"
#include "data/loader/record_year_load_exception.h"
#include "raw_http_server.h"
#include "support/task_waiting.h"

#include <QRegularExpression>
#include <QtTest>

#include <stdexcept>
#include <zlib.h>

using namespace tallyscope;
using namespace tallyscope::testing;
using namespace std::chrono_literals;

using Answer = RawHttpServer::Answer;
using Ending = RawHttpServer::Ending;

Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(TransferLimits)

namespace {

// Lines that do not repeat, so that compression leaves them long.
QByteArray yearText(qsizetype size) {
    QByteArray text;
    for (int line = 0; text.size() < size; ++line)
        text += QByteArray("2026-03-05 10:00:00\tApp") + QByteArray::number(line * 7919 % 10007) +
                "\tx\tuser" + QByteArray::number(line) + "\ty\tLinux\n";
    text.truncate(size - 1);
    return text + '\n';
}

// `windowBits` 31: gzip, 15: zlib (what "deflate" means in HTTP).
QByteArray compressed(const QByteArray& data, int windowBits = 31) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray length(qsizetype size) {
    return "Content-Length: " + QByteArray::number(size);
}

QByteArray chunked(const QByteArray& data, bool last = true) {
    QByteArray chunks;
    for (qsizetype at = 0; at < data.size(); at += 1024)
        chunks += RawHttpServer::chunk(data.mid(at, 1024));
    return last ? chunks + "0\r\n\r\n" : chunks;
}

Answer complete(const QByteArray& body) {
    return Answer{RawHttpServer::head({length(body.size())}), body};
}

// Fails every transfer unless a test widens it: short enough that no case waits long.
TransferLimits quickLimits() {
    TransferLimits limits;
    limits.stallTimeout = 5s;
    return limits;
}

struct ProgressBroke : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

class TestCurlHttpClient : public QObject {
    Q_OBJECT

private slots:
    void onlyCompleteBodiesCount_data();
    void onlyCompleteBodiesCount();
    void limits_data();
    void limits();
    void slowButMovingTransferGoesOn();
    void failuresAfterRedirects_data();
    void failuresAfterRedirects();
    void messagesNeverShowUserInformation();
    void progressOnlyForTheBodyThatCounts();
    void throwingProgressEndsTheTransfer();
    void destroyingTheClientCancels();

private:
    // The failure of one GET, or nothing when it succeeded.
    std::optional<DownloadException> failureOf(const QString& url,
                                               TransferLimits limits = quickLimits()) {
        CurlHttpClient client;
        return waitForOutcome(client.getText(QUrl(url), limits, {})).failureAs<DownloadException>();
    }
};

void TestCurlHttpClient::onlyCompleteBodiesCount_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("failure"); // a pattern of the reason; empty: the body is accepted
    QTest::addColumn<int>("runs");        // enough that a 1-in-10 race cannot pass by luck

    const QByteArray body = yearText(64 * 1024);
    const QByteArray half = body.left(body.size() / 2);
    const QByteArray gzip = compressed(body);
    const QByteArray gzipHalf = gzip.left(gzip.size() / 2);
    const QByteArray chunkedHead = RawHttpServer::head({"Transfer-Encoding: chunked"});
    const QByteArray gzipHead = RawHttpServer::head({"Content-Encoding: gzip"});

    QTest::newRow("length announced, then close")
        << Answer{RawHttpServer::head({length(body.size())}), half, Ending::close}
        << "^connection closed after 32 768 of 65 536 bytes$" << 50;
    QTest::newRow("length announced, then reset")
        << Answer{RawHttpServer::head({length(body.size())}), half, Ending::reset}
        << " after [0-9 ]+ of 65 536 bytes$" << 50;
    QTest::newRow("chunked, cut, then close")
        << Answer{chunkedHead, chunked(half, false), Ending::close}
        << "^connection closed after 32 768 bytes, before the last chunk$" << 50;
    QTest::newRow("chunked, cut, then reset")
        << Answer{chunkedHead, chunked(half, false), Ending::reset}
        << " after [0-9 ]+ bytes, before the last chunk$" << 50;
    QTest::newRow("gzip cut, with a matching length")
        << Answer{RawHttpServer::head({"Content-Encoding: gzip", length(gzipHalf.size())}),
                  gzipHalf}
        << "^Decompression failed: the compressed data ends before its end marker" << 50;
    QTest::newRow("gzip cut, without a length")
        << Answer{gzipHead, gzipHalf} << "^Decompression failed: .+" << 50;
    QTest::newRow("two conflicting lengths")
        << Answer{RawHttpServer::head({length(body.size()), length(half.size())}), body}
        << "^conflicting Content-Length values 65536, 32768$" << 50;
    QTest::newRow("conflicting lengths in one header")
        << Answer{RawHttpServer::head({"Content-Length: 65536, 32768"}), body}
        << "^conflicting Content-Length" << 5;
    QTest::newRow("negative length") << Answer{RawHttpServer::head({"Content-Length: -1"}), body}
                                     << "(?i)^invalid Content-Length" << 50;
    QTest::newRow("length that is no number")
        << Answer{RawHttpServer::head({"Content-Length: 12abc"}), body} << "^invalid Content-Length"
        << 5;
    QTest::newRow("no length and no chunks: the end cannot be told")
        << Answer{RawHttpServer::head({"Content-Type: text/plain"}), body}
        << "neither a length nor chunks" << 5;
    QTest::newRow("unknown content coding")
        << Answer{RawHttpServer::head({"Content-Encoding: br", length(body.size())}), body}
        << "^unsupported Content-Encoding \"br\"$" << 5;
    QTest::newRow("gzip declared, something else sent")
        << Answer{RawHttpServer::head({"Content-Encoding: gzip", length(body.size())}), body}
        << "^Decompression failed: .+" << 5;
    QTest::newRow("data after the end of deflate data")
        << Answer{RawHttpServer::head({"Content-Encoding: deflate"}),
                  compressed(body, 15) + "trailing"}
        << "^Decompression failed: data follows the end" << 5;
    QTest::newRow("transfer coding other than chunked")
        << Answer{RawHttpServer::head({"Transfer-Encoding: gzip, chunked"}), chunked(gzip)}
        << "^unsupported Transfer-Encoding \"gzip, chunked\"$" << 5;

    QTest::newRow("length announced, complete") << complete(body) << QString() << 5;
    QTest::newRow("the same length twice")
        << Answer{RawHttpServer::head({length(body.size()), length(body.size())}), body}
        << QString() << 5;
    QTest::newRow("chunked, complete") << Answer{chunkedHead, chunked(body)} << QString() << 5;
    QTest::newRow("chunked, with trailer fields")
        << Answer{chunkedHead, chunked(body, false) + "0\r\nContent-Length: 1\r\nX-Sum: 7\r\n\r\n"}
        << QString() << 5;
    QTest::newRow("gzip with a length")
        << Answer{RawHttpServer::head({"Content-Encoding: gzip", length(gzip.size())}), gzip}
        << QString() << 5;
    // The checksum at the end of the compressed data shows that nothing is missing.
    QTest::newRow("gzip ended by closing") << Answer{gzipHead, gzip} << QString() << 5;
    QTest::newRow("gzip in two members")
        << Answer{gzipHead, compressed(half) + compressed(body.mid(half.size()))} << QString() << 5;
    QTest::newRow("deflate, chunked")
        << Answer{RawHttpServer::head({"Content-Encoding: deflate", "Transfer-Encoding: chunked"}),
                  chunked(compressed(body, 15))}
        << QString() << 5;
}

void TestCurlHttpClient::onlyCompleteBodiesCount() {
    QFETCH(Answer, answer);
    QFETCH(QString, failure);
    QFETCH(int, runs);
    const QByteArray body = yearText(64 * 1024);
    RawHttpServer server([&](const QByteArray&) { return answer; });
    CurlHttpClient client;
    for (int run = 0; run < runs; ++run) {
        const auto outcome = waitForOutcome(client.getText(QUrl(server.url()), quickLimits(), {}));
        if (failure.isEmpty()) {
            QVERIFY2(!outcome.failure, qPrintable(failureText(outcome.failure)));
            QCOMPARE(outcome.value->bytes(), body);
            continue;
        }
        const auto error = outcome.failureAs<DownloadException>();
        QVERIFY2(error, qPrintable(QStringLiteral("run %1 was accepted").arg(run)));
        QVERIFY2(error->reason().contains(QRegularExpression(failure)), qPrintable(error->text()));
        QCOMPARE(error->httpStatus(), 200);
    }
    QCOMPARE(server.requests(), runs);
    QVERIFY(server.lastRequest().contains("\r\nAccept-Encoding: gzip\r\n"));
}

void TestCurlHttpClient::limits_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<TransferLimits>("limits");
    QTest::addColumn<QString>("failure");

    const QByteArray body = yearText(4096);
    TransferLimits stall;
    stall.stallTimeout = 200ms;
    QTest::newRow("stalled after half")
        << Answer{RawHttpServer::head({length(body.size())}), body.left(2048), Ending::hold}
        << stall << "^no data received for 0.2 s$";

    // Never silent for the stall time-out, yet far below the low-speed limit.
    TransferLimits slow = quickLimits();
    slow.lowSpeedLimit = 1000;
    slow.lowSpeedTime = 200ms;
    QTest::newRow("dribbling a byte at a time")
        << Answer{RawHttpServer::head({length(body.size())}), body, Ending::close, 1, 20ms} << slow
        << "^too slow: [0-9 ]+ bytes received in 0.2 s, below the limit of 1 000 bytes a second$";

    TransferLimits small = quickLimits();
    small.maxBodySize = 64 * 1024;
    QTest::newRow("endless body") << Answer{RawHttpServer::head({"Transfer-Encoding: chunked"}),
                                            QByteArray(),
                                            Ending::close,
                                            0,
                                            0ms,
                                            true}
                                  << small << "^the body is larger than the limit of 64 KiB$";
    QTest::newRow("announced length above the limit")
        << Answer{RawHttpServer::head({length(10'000'000)}), body, Ending::close} << small
        << "^the announced length of 10 000 000 bytes is above the limit of 64 KiB$";
    QTest::newRow("compressed small, decompressed above the limit")
        << Answer{RawHttpServer::head({"Content-Encoding: gzip"}),
                  compressed(QByteArray(1024 * 1024, '\t'))}
        << small << "^the body is larger than the limit of 64 KiB$";
    TransferLimits odd = quickLimits();
    odd.maxBodySize = 1000;
    QTest::newRow("limit of no whole KiB")
        << Answer{RawHttpServer::head({"Transfer-Encoding: chunked"}), chunked(body)} << odd
        << "^the body is larger than the limit of 1 000 bytes$";
}

void TestCurlHttpClient::limits() {
    QFETCH(Answer, answer);
    QFETCH(TransferLimits, limits);
    QFETCH(QString, failure);
    RawHttpServer server([&](const QByteArray&) { return answer; });

    const auto error = failureOf(server.url(), limits);
    QVERIFY(error);
    QVERIFY2(error->reason().contains(QRegularExpression(failure)), qPrintable(error->text()));
}

void TestCurlHttpClient::slowButMovingTransferGoesOn() {
    // 50 bytes every 20 ms is 2 500 bytes a second, five times the limit, for about 800 ms:
    // four windows of the limit and four times the stall time-out.
    const QByteArray body = yearText(2000);
    RawHttpServer server([&](const QByteArray&) {
        return Answer{RawHttpServer::head({length(body.size())}), body, Ending::close, 50, 20ms};
    });
    TransferLimits limits;
    limits.stallTimeout = 200ms;
    limits.lowSpeedLimit = 500;
    limits.lowSpeedTime = 200ms;

    CurlHttpClient client;
    const auto outcome = waitForOutcome(client.getText(QUrl(server.url()), limits, {}));
    QVERIFY2(!outcome.failure, qPrintable(failureText(outcome.failure)));
    QCOMPARE(outcome.value->bytes(), body);
}

void TestCurlHttpClient::failuresAfterRedirects_data() {
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QString>("failure");

    QTest::newRow("connection refused")
        << QByteArray("http://127.0.0.1:1/record-2026.tsv")
        << "^redirected to http://127.0.0.1:1/record-2026.tsv: cannot connect: Connection refused$";
    QTest::newRow("file scheme")
        << QByteArray("file:///etc/passwd")
        << "^redirect to file:///etc/passwd refused: unsupported scheme, only https is allowed$";
    QTest::newRow("plain http elsewhere")
        << QByteArray("http://192.0.2.1/record-2026.tsv")
        << "^redirect to http://192.0.2.1/record-2026.tsv refused: plain http";
    QTest::newRow("status of the target")
        << QByteArray("/missing") << "^HTTP status 404 Not Found$";
    QTest::newRow("redirect loop")
        << QByteArray("/record-2026.tsv") << "^too many redirects \\(more than 5\\)$";
}

void TestCurlHttpClient::failuresAfterRedirects() {
    QFETCH(QByteArray, location);
    QFETCH(QString, failure);
    RawHttpServer server([&](const QByteArray& request) {
        if (request.startsWith("GET /missing "))
            return Answer{RawHttpServer::head({length(4)}, "404 Not Found"), "gone"};
        return Answer{RawHttpServer::head({"Location: " + location, length(6)}, "302 Found"),
                      "moved\n"};
    });

    const auto error = failureOf(server.url());
    QVERIFY(error);
    QVERIFY2(error->reason().contains(QRegularExpression(failure)), qPrintable(error->text()));
}

void TestCurlHttpClient::messagesNeverShowUserInformation() {
    RawHttpServer server([](const QByteArray& request) {
        if (request.startsWith("GET /record-2026.tsv "))
            return Answer{
                RawHttpServer::head({"Location: http://bob:hunter2@127.0.0.1:1/x", length(0)},
                                    "302 Found"),
                QByteArray()};
        return Answer{RawHttpServer::head({length(0)}, "404 Not Found"), QByteArray()};
    });
    const QString url = server.url().replace("http://", "http://alice:s3cret@");

    for (const QString& path : {QStringLiteral("/record-2026.tsv"), QStringLiteral("/other")}) {
        const auto error = failureOf(url.left(url.lastIndexOf('/')) + path);
        QVERIFY(error);
        for (const char* secret : {"alice", "s3cret", "bob", "hunter2"}) {
            QVERIFY2(!error->text().contains(secret), qPrintable(error->text()));
            QVERIFY(!QString::fromUtf8(error->what()).contains(secret));
            QVERIFY(!error->url().toString().contains(secret));
        }
    }
    // The credentials were still used: they are the user's own.
    QVERIFY(server.lastRequest().contains("\r\nAuthorization: Basic "));
}

void TestCurlHttpClient::progressOnlyForTheBodyThatCounts() {
    const QByteArray body = yearText(64 * 1024);
    const QByteArray gzip = compressed(body);
    RawHttpServer server([&](const QByteArray& request) {
        if (request.startsWith("GET /record-2026.tsv "))
            return Answer{RawHttpServer::head({"Location: /gzip", length(5000)}, "302 Found"),
                          QByteArray(5000, 'r')};
        if (request.startsWith("GET /gzip "))
            return Answer{RawHttpServer::head({"Content-Encoding: gzip", length(gzip.size())}),
                          gzip, Ending::close, 4096, 1ms};
        return Answer{RawHttpServer::head({length(5000)}, "404 Not Found"), QByteArray(5000, 'e')};
    });

    for (const QString& path : {QStringLiteral("/record-2026.tsv"), QStringLiteral("/other")}) {
        QList<QPair<qint64, qint64>> progress;
        CurlHttpClient client;
        const auto outcome = waitForOutcome(client.getText(QUrl(server.url(path)), quickLimits(),
                                                           [&](qint64 received, qint64 total) {
                                                               progress.append({received, total});
                                                           }));
        if (path == QLatin1String("/other")) {
            QVERIFY(outcome.failure);
            QCOMPARE(progress, (QList<QPair<qint64, qint64>>{}));
            continue;
        }
        QVERIFY2(!outcome.failure, qPrintable(failureText(outcome.failure)));
        QCOMPARE(outcome.value->bytes(), body);
        // Counted in bytes as sent, compressed, against the announced length.
        QVERIFY(progress.size() > 1);
        qint64 previous = 0;
        for (const auto& [received, total] : progress) {
            QCOMPARE(total, qint64(gzip.size()));
            QVERIFY(received > previous);
            previous = received;
        }
        QCOMPARE(previous, qint64(gzip.size()));
    }
}

void TestCurlHttpClient::throwingProgressEndsTheTransfer() {
    const QByteArray body = yearText(64 * 1024);
    RawHttpServer server([&](const QByteArray&) {
        return Answer{RawHttpServer::head({length(body.size())}), body, Ending::close, 1024, 1ms};
    });
    int calls = 0;
    CurlHttpClient client;
    const auto outcome =
        waitForOutcome(client.getText(QUrl(server.url()), quickLimits(), [&](qint64, qint64) {
            ++calls;
            throw ProgressBroke("stop");
        }));
    QVERIFY(outcome.failureAs<ProgressBroke>());
    QCOMPARE(calls, 1);
}

void TestCurlHttpClient::destroyingTheClientCancels() {
    RawHttpServer server([&](const QByteArray&) {
        return Answer{RawHttpServer::head({length(1000)}), "partial", Ending::hold};
    });
    // Only a safety net: without cancelling, this would end the wait with another reason.
    TransferLimits patient;
    patient.stallTimeout = 10s;

    auto client = std::make_unique<CurlHttpClient>();
    QCoro::Task<Utf8Text> getting = client->getText(QUrl(server.url()), patient, {});
    QTRY_COMPARE(server.requests(), 1);
    client.reset();
    const auto error = waitForOutcome(std::move(getting)).failureAs<DownloadException>();
    QVERIFY(error);
    QCOMPARE(error->reason(), "the download was cancelled");
}

QTEST_GUILESS_MAIN(TestCurlHttpClient)
#include "tst_curl_http_client.moc"
