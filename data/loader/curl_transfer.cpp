#include "data/loader/curl_transfer.h"

#include "data/loader/body_decoder.h"
#include "data/loader/byte_count_text.h"
#include "data/loader/curl_multi.h"
#include "data/loader/download_exception.h"
#include "data/loader/records_url.h"

#include <QFile>
#include <QTimer>

#include <cstring>

namespace tallyscope {

namespace {

constexpr qint64 maxReservation = 256 * 1024 * 1024;

QString seconds(std::chrono::milliseconds duration) {
    return QString::number(double(duration.count()) / 1000.0, 'g', 6);
}

} // namespace

CurlTransfer::CurlTransfer(CurlMulti* multi, QUrl url, TransferLimits limits,
                           HttpClient::ProgressCallback onProgress, const QString& caCertificates)
    : m_multi(multi)
    , m_easy(curl_easy_init())
    , m_url(std::move(url))
    , m_limits(limits)
    , m_onProgress(std::move(onProgress))
    , m_stallTimer(new QTimer(this))
    , m_speedTimer(new QTimer(this)) {
    m_stallTimer->setSingleShot(true);
    connect(m_stallTimer, &QTimer::timeout, this, [this] {
        abort(QStringLiteral("no data received for %1 s").arg(seconds(m_limits.stallTimeout)));
    });
    connect(m_speedTimer, &QTimer::timeout, this, &CurlTransfer::checkSpeed);

    // Compressed bodies are asked for but decoded here, not by curl, so that the end of the
    // compressed data can be checked (curl 7.88 accepts gzip data cut short).
    m_requestHeaders = curl_slist_append(nullptr, "Accept-Encoding: gzip");
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_requestHeaders);
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, each target checked like a records URL.
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 0L);
    // A proxy's answer to CONNECT must not pass for the server's head.
    curl_easy_setopt(m_easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_curlError);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    if (!caCertificates.isEmpty())
        curl_easy_setopt(m_easy, CURLOPT_CAINFO, QFile::encodeName(caCertificates).constData());
}

CurlTransfer::~CurlTransfer() {
    if (m_running && m_multi)
        m_multi->remove(m_easy);
    curl_easy_cleanup(m_easy);
    curl_slist_free_all(m_requestHeaders);
}

QFuture<void> CurlTransfer::start() {
    m_promise.start();
    QFuture<void> ended = m_promise.future();
    request(m_url);
    return ended;
}

QByteArray CurlTransfer::takeBody() {
    if (m_failure)
        std::rethrow_exception(m_failure);
    return std::move(m_body);
}

void CurlTransfer::request(const QUrl& url) {
    m_hopUrl = url;
    m_head = ResponseHead();
    m_decoder.reset();
    m_stoppedAtHead = false;
    m_bodyBytes = 0;
    m_curlError[0] = '\0';
    curl_easy_setopt(m_easy, CURLOPT_URL, url.toEncoded().constData());
    if (!m_multi) {
        failWith(QStringLiteral("the download was cancelled"));
        return finish();
    }
    if (!m_multi->add(m_easy, [this](CURLcode result) { onCurlFinished(result); })) {
        failWith(QStringLiteral("curl cannot start the transfer"));
        return finish();
    }
    m_running = true;
    if (m_limits.stallTimeout.count() > 0)
        m_stallTimer->start(m_limits.stallTimeout);
    if (m_limits.lowSpeedTime.count() > 0 && m_limits.lowSpeedLimit > 0) {
        m_windowBytes = 0;
        m_speedTimer->start(m_limits.lowSpeedTime);
    }
}

size_t CurlTransfer::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    const QByteArrayView line(data, qsizetype(size * count));
    // Any other count than the one given makes curl stop the transfer.
    return transfer->takeHeaderLine(line) ? size * count : 0;
}

size_t CurlTransfer::onBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    return transfer->takeBodyBytes(QByteArrayView(data, qsizetype(size * count))) ? size * count
                                                                                  : 0;
}

bool CurlTransfer::takeHeaderLine(QByteArrayView line) {
    received(line.size());
    // Trailer fields after the last chunk come this way too; they change nothing.
    if (m_decoder)
        return true;
    m_head.addLine(line);
    if (!m_head.isComplete() || (m_head.status() >= 100 && m_head.status() <= 199))
        return true;
    if (m_head.isSuccess())
        return startBody();
    // The status (and a redirect's Location) is all that counts of any other answer: its body
    // is not even read.
    m_stoppedAtHead = true;
    return false;
}

bool CurlTransfer::startBody() {
    const QString problem = m_head.problem();
    if (!problem.isEmpty())
        return failWith(problem);
    m_decoder = std::make_unique<BodyDecoder>(m_head.contentCodings(), m_limits.maxBodySize);
    if (!m_decoder->problem().isEmpty())
        return failWith(m_decoder->problem());
    if (const std::optional<qint64> length = m_head.contentLength()) {
        if (*length > m_limits.maxBodySize) {
            return failWith(
                QStringLiteral("the announced length of %1 bytes is above the limit of %2")
                    .arg(groupedCount(*length), byteSizeText(m_limits.maxBodySize)));
        }
        // Only so much, as the length may be a lie.
        if (!m_decoder->isCompressed())
            m_decoder->reserve(qMin(*length, maxReservation));
    }
    return true;
}

bool CurlTransfer::takeBodyBytes(QByteArrayView data) {
    received(data.size());
    if (!m_decoder)
        return true;
    m_bodyBytes += data.size();
    if (m_bodyBytes > m_limits.maxBodySize)
        return failWith(bodyTooLargeText(m_limits.maxBodySize));
    if (!m_decoder->add(data))
        return failWith(m_decoder->problem());
    if (m_onProgress && !m_progressPending) {
        m_progressPending = true;
        QMetaObject::invokeMethod(
            this, [this] { deliverProgress(); }, Qt::QueuedConnection);
    }
    return true;
}

void CurlTransfer::received(qint64 bytes) {
    m_windowBytes += bytes;
    if (m_limits.stallTimeout.count() > 0)
        m_stallTimer->start(m_limits.stallTimeout);
}

void CurlTransfer::checkSpeed() {
    const qint64 least = m_limits.lowSpeedLimit * m_limits.lowSpeedTime.count() / 1000;
    if (m_windowBytes < least) {
        abort(QStringLiteral("too slow: %1 bytes received in %2 s, below the limit of %3 bytes "
                             "a second")
                  .arg(groupedCount(m_windowBytes), seconds(m_limits.lowSpeedTime),
                       groupedCount(m_limits.lowSpeedLimit)));
        return;
    }
    m_windowBytes = 0;
}

void CurlTransfer::abort(const QString& reason) {
    if (m_finished)
        return;
    failWith(reason);
    if (m_running && m_multi)
        m_multi->remove(m_easy);
    m_running = false;
    finish();
}

void CurlTransfer::onCurlFinished(CURLcode result) {
    m_running = false;
    m_result = result;
    m_stallTimer->stop();
    m_speedTimer->stop();
    // Called from the multi's own loop: the rest, which may call user code, runs on its own.
    QMetaObject::invokeMethod(
        this, [this] { complete(); }, Qt::QueuedConnection);
}

void CurlTransfer::complete() {
    if (m_finished)
        return;
    if (!deliverProgress())
        return;
    if (m_failure)
        return finish();
    if (m_result == CURLE_ABORTED_BY_CALLBACK) {
        failWith(QStringLiteral("the download was cancelled"));
        return finish();
    }
    if (m_stoppedAtHead) {
        if (m_head.isRedirect())
            return followRedirect();
        failWith(m_head.statusText());
        return finish();
    }
    if (m_result != CURLE_OK) {
        failWith(m_decoder ? brokenOffText(m_result) : connectionText(m_result));
        return finish();
    }
    if (!m_decoder) {
        failWith(QStringLiteral("the server sent no response head"));
        return finish();
    }
    const std::optional<qint64> length = m_head.contentLength();
    if (length && m_bodyBytes != *length) {
        failWith(QStringLiteral("connection closed after %1 of %2 bytes")
                     .arg(groupedCount(m_bodyBytes), groupedCount(*length)));
        return finish();
    }
    if (!m_decoder->finish()) {
        failWith(m_decoder->problem());
        return finish();
    }
    // HTTP/1.x without a length or chunks ends the body by closing the connection, which a
    // broken connection does too; only compressed data, which ends with a checksum, shows that
    // nothing is missing.
    if (!length && !m_head.isChunked() && m_head.isHttp1() && m_head.status() != 204 &&
        !m_decoder->hasEnded()) {
        failWith(QStringLiteral("the server announced neither a length nor chunks, so the body "
                                "cannot be known to be complete"));
        return finish();
    }
    m_body = m_decoder->takeBody();
    finish();
}

void CurlTransfer::followRedirect() {
    const QUrl target = m_hopUrl.resolved(QUrl::fromEncoded(m_head.location(), QUrl::TolerantMode));
    if (++m_redirects > maxRedirects) {
        failWith(QStringLiteral("too many redirects (more than %1)").arg(maxRedirects));
        return finish();
    }
    const QString problem = redirectProblem(m_hopUrl, target);
    if (!problem.isEmpty()) {
        failWith(problem);
        return finish();
    }
    request(target);
}

bool CurlTransfer::deliverProgress() {
    if (!m_progressPending || m_finished)
        return !m_finished;
    m_progressPending = false;
    const std::optional<qint64> length = m_head.contentLength();
    try {
        m_onProgress(m_bodyBytes, length ? *length : -1);
    } catch (...) {
        // The caller's own failure ends the transfer and is what the caller gets.
        if (!m_failure)
            m_failure = std::current_exception();
        abort(QString());
        return false;
    }
    return true;
}

bool CurlTransfer::failWith(const QString& reason) {
    if (!m_failure) {
        const int status = m_head.status() >= 200 ? m_head.status() : 0;
        m_failure = std::make_exception_ptr(DownloadException(m_url, reason, status));
    }
    return false;
}

void CurlTransfer::finish() {
    if (m_finished)
        return;
    m_finished = true;
    m_stallTimer->stop();
    m_speedTimer->stop();
    m_promise.finish();
}

QString CurlTransfer::brokenOffText(CURLcode result) const {
    QString cause = QStringLiteral("connection closed");
    if (result != CURLE_PARTIAL_FILE) {
        long error = 0;
        curl_easy_getinfo(m_easy, CURLINFO_OS_ERRNO, &error);
        const QString detail = error != 0 ? QString::fromLocal8Bit(std::strerror(int(error)))
                                          : QString::fromUtf8(curl_easy_strerror(result));
        cause = QStringLiteral("transfer broken off (%1)").arg(detail);
    }
    if (const std::optional<qint64> length = m_head.contentLength())
        return QStringLiteral("%1 after %2 of %3 bytes")
            .arg(cause, groupedCount(m_bodyBytes), groupedCount(*length));
    if (m_head.isChunked())
        return QStringLiteral("%1 after %2 bytes, before the last chunk")
            .arg(cause, groupedCount(m_bodyBytes));
    return QStringLiteral("%1 after %2 bytes").arg(cause, groupedCount(m_bodyBytes));
}

QString CurlTransfer::connectionText(CURLcode result) const {
    QString text;
    if (result == CURLE_COULDNT_CONNECT) {
        long error = 0;
        curl_easy_getinfo(m_easy, CURLINFO_OS_ERRNO, &error);
        text = QStringLiteral("cannot connect: %1")
                   .arg(error != 0 ? QString::fromLocal8Bit(std::strerror(int(error)))
                                   : QString::fromUtf8(m_curlError));
    } else {
        text = m_curlError[0] != '\0' ? QString::fromUtf8(m_curlError)
                                      : QString::fromUtf8(curl_easy_strerror(result));
    }
    if (m_hopUrl != m_url)
        text = QStringLiteral("redirected to %1: %2").arg(displayUrl(m_hopUrl), text);
    return text;
}

} // namespace tallyscope
