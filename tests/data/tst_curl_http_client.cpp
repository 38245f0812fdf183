#include "data/loader/curl_http_client.h"
#include "data/loader/curl_transfer.h"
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

struct SinkBroke : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Takes a body as a slow consumer would: busy for `busyFor` after every `every` bytes, so the
// transfer has to wait for it again and again. Can fail on its begin or on a write.
class SlowSink final : public HttpBodySink {
public:
    enum class Failure { none, begin, write };

    explicit SlowSink(qsizetype every = 0, std::chrono::milliseconds busyFor = {},
                      Failure failure = Failure::none)
        : m_every(every)
        , m_busyFor(busyFor)
        , m_failure(failure) {}

    void begin(const HttpResponse& response) override {
        responses.append(response);
        if (m_failure == Failure::begin)
            throw SinkBroke("refused at the head");
    }
    void write(QByteArrayView bytes) override {
        QVERIFY(!isBusy());
        if (m_failure == Failure::write)
            throw SinkBroke("refused at the first byte");
        body.append(bytes);
        largestWrite = std::max(largestWrite, bytes.size());
        if (m_every > 0 && body.size() / m_every > m_pauses) {
            ++m_pauses;
            m_busy = true;
            QTimer::singleShot(m_busyFor, [this] {
                m_busy = false;
                ready();
            });
        }
    }
    bool isBusy() const override { return m_busy; }

    QList<HttpResponse> responses;
    QByteArray body;
    qsizetype largestWrite = 0;

private:
    qsizetype m_every;
    std::chrono::milliseconds m_busyFor;
    Failure m_failure;
    qsizetype m_pauses = 0;
    bool m_busy = false;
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
    void bodyStreamsIntoABusySink();
    void failingSinkEndsTheTransfer_data();
    void failingSinkEndsTheTransfer();
    void postSendsItsBody();
    void refusalsSayWhyInPlainText_data();
    void refusalsSayWhyInPlainText();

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
    const QByteArray twoMembers = compressed(half) + compressed(body.mid(half.size()));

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
    // A checksum proves no more: gzip allows member after member, so a body cut after one of
    // them ends as cleanly as a whole one.
    QTest::newRow("gzip ended by closing")
        << Answer{gzipHead, gzip} << "^the server announced neither a length nor chunks" << 5;
    QTest::newRow("gzip in two members, cut after the first, ended by closing")
        << Answer{gzipHead, compressed(half)} << "^the server announced neither a length nor chunks"
        << 5;
    QTest::newRow("part of the body to a request for all of it")
        << Answer{RawHttpServer::head({length(half.size()), "Content-Range: bytes 0-32767/65536"},
                                      "206 Partial Content"),
                  half}
        << "^the server sent 206 Partial Content, a part of the body, to a request for all of it$"
        << 5;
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
    QTest::newRow("gzip in two members")
        << Answer{RawHttpServer::head({"Content-Encoding: gzip", length(twoMembers.size())}),
                  twoMembers}
        << QString() << 5;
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
        QCOMPARE(error->httpStatus(), answer.head.mid(9, 3).toInt());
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
    // Header lines that trickle in, each well within the time-out, do not add up to a wait
    // without end; the message says what did not come.
    Answer slowHead{
        RawHttpServer::head({length(body.size()), "X-Padding: " + QByteArray(200, 'p')}), body,
        Ending::close, 1, 2ms};
    slowHead.dripHead = true;
    QTest::newRow("head slower than the time-out")
        << slowHead << stall << "^the response head was not complete within 0.2 s$";
    QTest::newRow("header line of 200 000 bytes")
        << Answer{RawHttpServer::head(
                      {"X-Large: " + QByteArray(200'000, 'l'), length(body.size())}),
                  body}
        << quickLimits() << "^the response head is too large";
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
        << QByteArray("/missing") << "^HTTP status 404 Not Found: gone$";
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

// The body passes through in slices, and waiting for the sink is no silence of the server's:
// the stall time-out and the low-speed window do not count it.
void TestCurlHttpClient::bodyStreamsIntoABusySink() {
    const QByteArray body = yearText(6 * 1024 * 1024);
    const QByteArray gzip = compressed(body);
    RawHttpServer server([&](const QByteArray& request) {
        if (request.startsWith("GET /gzip "))
            return Answer{
                RawHttpServer::head({"Content-Encoding: gzip",
                                     "Content-Type: text/tab-separated-values; charset=utf-8",
                                     length(gzip.size())}),
                gzip};
        return Answer{RawHttpServer::head({"Transfer-Encoding: chunked"}), chunked(body)};
    });
    // The sink's wait outlasts both time-outs, which must not count it; they stay long enough
    // that a loaded machine still delivers the head and the bytes in time.
    TransferLimits limits;
    limits.stallTimeout = 1s;
    limits.lowSpeedLimit = 64 * 1024;
    limits.lowSpeedTime = 1s;

    for (const QString& path : {QStringLiteral("/plain"), QStringLiteral("/gzip")}) {
        SlowSink sink(4 * 1024 * 1024, 1500ms);
        CurlHttpClient client;
        HttpRequest request;
        request.url = QUrl(server.url(path));
        const auto outcome = waitForOutcome(client.send(request, limits, sink, {}));
        QVERIFY2(!outcome.failure, qPrintable(failureText(outcome.failure)));
        QCOMPARE(outcome.value->status, 200);
        QVERIFY(sink.body == body);
        QCOMPARE(sink.responses.size(), 1);
        QVERIFY(sink.largestWrite <= CurlTransfer::sliceBytes);
        if (path == QLatin1String("/gzip")) {
            QCOMPARE(sink.responses.first().mediaType, QByteArray("text/tab-separated-values"));
            QCOMPARE(sink.responses.first().contentLength, std::optional<qint64>(gzip.size()));
        } else {
            QCOMPARE(sink.responses.first().contentLength, std::nullopt);
        }
    }
}

void TestCurlHttpClient::failingSinkEndsTheTransfer_data() {
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("emptyBody");
    QTest::newRow("at the head") << int(SlowSink::Failure::begin) << false;
    QTest::newRow("at the head of an empty body") << int(SlowSink::Failure::begin) << true;
    QTest::newRow("at the first byte") << int(SlowSink::Failure::write) << false;
}

void TestCurlHttpClient::failingSinkEndsTheTransfer() {
    QFETCH(int, failure);
    QFETCH(bool, emptyBody);
    const QByteArray body = emptyBody ? QByteArray() : yearText(64 * 1024);
    RawHttpServer server([&](const QByteArray&) { return complete(body); });

    SlowSink sink(0, {}, SlowSink::Failure(failure));
    CurlHttpClient client;
    HttpRequest request;
    request.url = QUrl(server.url());
    const auto outcome = waitForOutcome(client.send(request, quickLimits(), sink, {}));
    QVERIFY(outcome.failureAs<SinkBroke>());
    QCOMPARE(sink.responses.size(), 1);
    QVERIFY(sink.body.isEmpty());
}

// A POST sends its body and header fields; a 303 answers it with a GET of the new place.
void TestCurlHttpClient::postSendsItsBody() {
    QList<QByteArray> requests;
    RawHttpServer server([&](const QByteArray& request) {
        requests.append(request);
        if (request.startsWith("POST /query "))
            return Answer{RawHttpServer::head({"Location: /result", length(0)}, "303 See Other"),
                          QByteArray()};
        return complete("42\n");
    });
    SlowSink sink;
    CurlHttpClient client;
    HttpRequest request;
    request.url = QUrl(server.url("/query"));
    request.method = "POST";
    request.headers = {{"Content-Type", "text/plain"}};
    request.body = "SELECT 42";
    const auto outcome = waitForOutcome(client.send(request, quickLimits(), sink, {}));
    QVERIFY2(!outcome.failure, qPrintable(failureText(outcome.failure)));
    QCOMPARE(sink.body, QByteArray("42\n"));
    QCOMPARE(outcome.value->url, QUrl(server.url("/result")));
    QCOMPARE(requests.size(), 2);
    QVERIFY(requests[0].startsWith("POST /query HTTP/1.1\r\n"));
    QVERIFY(requests[0].contains("\r\nContent-Type: text/plain\r\n"));
    QVERIFY(requests[1].startsWith("GET /result HTTP/1.1\r\n"));
}

void TestCurlHttpClient::refusalsSayWhyInPlainText_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("serverText");

    const QByteArray error = "Code: 60, e.displayText() = DB::Exception: Table db.runs doesn't "
                             "exist.,\n e.what() = DB::Exception\n";
    const QByteArray said = "Code: 60, e.displayText() = DB::Exception: Table db.runs doesn't "
                            "exist., e.what() = DB::Exception";
    const QByteArray plain = "Content-Type: text/plain; charset=UTF-8";
    const QByteArray status = "500 Internal Server Error";
    QTest::newRow("plain text, its lines joined")
        << Answer{RawHttpServer::head({plain, length(error.size())}, status), error}
        << "HTTP status 500 Internal Server Error: " + QString::fromUtf8(said)
        << QString::fromUtf8(said);
    QTest::newRow("chunked and compressed")
        << Answer{RawHttpServer::head(
                      {plain, "Transfer-Encoding: chunked", "Content-Encoding: gzip"}, status),
                  chunked(compressed(error))}
        << "HTTP status 500 Internal Server Error: " + QString::fromUtf8(said)
        << QString::fromUtf8(said);
    QTest::newRow("an HTML page is not quoted")
        << Answer{RawHttpServer::head({"Content-Type: text/html", length(28)}, "404 Not Found"),
                  "<html><p>Not here</p></html>"}
        << QString("HTTP status 404 Not Found") << QString();
    QTest::newRow("an empty body")
        << Answer{RawHttpServer::head({plain, length(0)}, "403 Forbidden"), QByteArray()}
        << QString("HTTP status 403 Forbidden") << QString();
    // The explanation is read up to 64 KiB; the server may go on sending.
    QTest::newRow("endless explanation")
        << Answer{RawHttpServer::head({plain, length(4 << 20)}, status), QByteArray(4 << 20, 'x'),
                  Ending::hold}
        << "HTTP status 500 Internal Server Error: " + QString(64 * 1024, u'x')
        << QString(64 * 1024, u'x');
    QTest::newRow("explanation that stalls")
        << Answer{RawHttpServer::head({plain, length(100)}, status), QByteArray("too busy"),
                  Ending::hold}
        << QString("HTTP status 500 Internal Server Error: too busy") << QString("too busy");
}

// A refusal's own words, as a database server gives them, are part of the failure.
void TestCurlHttpClient::refusalsSayWhyInPlainText() {
    QFETCH(Answer, answer);
    QFETCH(QString, reason);
    QFETCH(QString, serverText);
    RawHttpServer server([&](const QByteArray&) { return answer; });
    TransferLimits limits = quickLimits();
    limits.stallTimeout = 500ms;

    SlowSink sink;
    CurlHttpClient client;
    HttpRequest request;
    request.url = QUrl(server.url("/"));
    request.method = "POST";
    request.body = "SELECT 1 FROM db.runs";
    const auto outcome = waitForOutcome(client.send(request, limits, sink, {}));
    const auto error = outcome.failureAs<DownloadException>();
    QVERIFY(error);
    QCOMPARE(error->reason(), reason);
    QCOMPARE(error->serverText(), serverText);
    QCOMPARE(error->httpStatus(), answer.head.mid(9, 3).toInt());
    // A refusal's body is never taken for the answer.
    QVERIFY(sink.responses.isEmpty());
    QVERIFY(sink.body.isEmpty());
}

QTEST_GUILESS_MAIN(TestCurlHttpClient)
#include "tst_curl_http_client.moc"
