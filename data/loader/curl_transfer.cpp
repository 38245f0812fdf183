#include "data/loader/curl_transfer.h"

#include "data/loader/body_decoder.h"
#include "data/loader/byte_count_text.h"
#include "data/loader/curl_multi.h"
#include "data/loader/download_exception.h"
#include "data/loader/records_url.h"
#include "data/records/utf8_text.h"

#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace tallyscope {

namespace {

QString seconds(std::chrono::milliseconds duration) {
    return QString::number(double(duration.count()) / 1000.0, 'g', 6);
}

} // namespace

CurlTransfer::CurlTransfer(CurlMulti* multi, HttpRequest request, TransferLimits limits,
                           HttpBodySink* sink, HttpClient::ProgressCallback onProgress,
                           const QString& caCertificates)
    : m_multi(multi)
    , m_easy(curl_easy_init())
    , m_request(std::move(request))
    , m_limits(limits)
    , m_sink(sink)
    , m_onProgress(std::move(onProgress))
    , m_stallTimer(new QTimer(this))
    , m_speedTimer(new QTimer(this)) {
    m_stallTimer->setSingleShot(true);
    connect(m_stallTimer, &QTimer::timeout, this, &CurlTransfer::onStall);
    connect(m_speedTimer, &QTimer::timeout, this, &CurlTransfer::checkSpeed);
    m_sink->setOnReady([this] { scheduleDrain(); });

    // Compressed bodies are asked for but decoded here, not by curl, so that the end of the
    // compressed data can be checked (curl 7.88 accepts gzip data cut short).
    m_requestHeaders = curl_slist_append(nullptr, "Accept-Encoding: gzip");
    for (const auto& [name, value] : std::as_const(m_request.headers))
        m_requestHeaders =
            curl_slist_append(m_requestHeaders, QByteArray(name + ": " + value).constData());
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
    // Larger pieces than curl's 16 KiB: fewer calls and turns of the event loop per MiB.
    curl_easy_setopt(m_easy, CURLOPT_BUFFERSIZE, long(receiveBufferBytes));
    if (!caCertificates.isEmpty())
        curl_easy_setopt(m_easy, CURLOPT_CAINFO, QFile::encodeName(caCertificates).constData());
}

CurlTransfer::~CurlTransfer() {
    m_sink->setOnReady({});
    if (m_running && m_multi)
        m_multi->remove(m_easy);
    curl_easy_cleanup(m_easy);
    curl_slist_free_all(m_requestHeaders);
}

QFuture<void> CurlTransfer::start() {
    m_promise.start();
    QFuture<void> ended = m_promise.future();
    request(m_request.url);
    return ended;
}

HttpResponse CurlTransfer::takeResponse() {
    if (m_failure)
        std::rethrow_exception(m_failure);
    return response();
}

HttpResponse CurlTransfer::response() const {
    return HttpResponse{m_head.status(), m_head.mediaType(), m_head.contentLength(), m_hopUrl};
}

void CurlTransfer::request(const QUrl& url) {
    m_hopUrl = url;
    m_head = ResponseHead();
    m_decoder.reset();
    m_stoppedAtHead = false;
    m_errorDecoder.reset();
    m_errorBody.clear();
    m_bodyBytes = 0;
    m_input.clear();
    m_inputUsed = 0;
    m_begun = false;
    m_curlDone = false;
    m_result = CURLE_OK;
    m_curlError[0] = '\0';
    curl_easy_setopt(m_easy, CURLOPT_URL, url.toEncoded().constData());
    if (m_request.method == "GET") {
        curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, m_request.method.constData());
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_request.body.size()));
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_request.body.constData());
    }
    if (!m_multi) {
        failWith(QStringLiteral("the download was cancelled"));
        return finish();
    }
    if (!m_multi->add(m_easy, [this](CURLcode result) { onCurlFinished(result); })) {
        failWith(QStringLiteral("curl cannot start the transfer"));
        return finish();
    }
    m_running = true;
    startTimers();
}

void CurlTransfer::startTimers() {
    // Until its head is complete, a response has the stall time-out in all: header lines
    // trickling in do not keep it waiting for ever.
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
    return transfer->takeBodyBytes(QByteArrayView(data, qsizetype(size * count)));
}

bool CurlTransfer::takeHeaderLine(QByteArrayView line) {
    m_windowBytes += line.size();
    // Trailer fields after the last chunk come this way too; they change nothing.
    if (m_decoder)
        return true;
    m_head.addLine(line);
    if (!m_head.isComplete() || (m_head.status() >= 100 && m_head.status() <= 199))
        return true;
    if (m_head.isSuccess())
        return startBody();
    // Of any other answer the status counts, and a redirect's Location; the body only when it
    // says in plain text why a request was refused, as a database server does.
    m_stoppedAtHead = true;
    return !m_head.isRedirect() && startErrorBody();
}

bool CurlTransfer::startErrorBody() {
    const QByteArray type = m_head.mediaType();
    if ((!type.isEmpty() && type != "text/plain") || !m_head.problem().isEmpty())
        return false;
    m_errorDecoder = std::make_unique<BodyDecoder>(m_head.contentCodings(), maxErrorBodyBytes);
    if (!m_errorDecoder->problem().isEmpty()) {
        m_errorDecoder.reset();
        return false;
    }
    return true;
}

size_t CurlTransfer::takeErrorBodyBytes(QByteArrayView data) {
    m_windowBytes += data.size();
    received(0);
    QByteArrayView rest = data;
    while (!rest.isEmpty() || m_errorDecoder->hasPendingOutput()) {
        const QByteArrayView decoded = m_errorDecoder->decode(rest, maxErrorBodyBytes);
        m_errorBody.append(
            decoded.first(std::min(decoded.size(), maxErrorBodyBytes - m_errorBody.size())));
        // Enough said, or nothing more to make of it: the rest is not read.
        if (m_errorBody.size() >= maxErrorBodyBytes || !m_errorDecoder->problem().isEmpty())
            return 0;
        if (decoded.isEmpty() && !m_errorDecoder->hasPendingOutput())
            break;
    }
    return size_t(data.size());
}

QString CurlTransfer::errorBodyText() const {
    return Utf8Text::lenient(m_errorBody).toString().simplified();
}

QString CurlTransfer::refusalText() const {
    const QString said = errorBodyText();
    return said.isEmpty() ? m_head.statusText() : m_head.statusText() + QStringLiteral(": ") + said;
}

bool CurlTransfer::startBody() {
    const QString problem = m_head.problem();
    if (!problem.isEmpty())
        return failWith(problem);
    // Part of a body is never the body: only a request for a range may get one.
    if (m_head.status() == 206 && !asksForRange()) {
        return failWith(QStringLiteral("the server sent 206 Partial Content, a part of the body, "
                                       "to a request for all of it"));
    }
    m_decoder = std::make_unique<BodyDecoder>(m_head.contentCodings(), m_limits.maxBodySize);
    if (!m_decoder->problem().isEmpty())
        return failWith(m_decoder->problem());
    if (const std::optional<qint64> length = m_head.contentLength()) {
        if (*length > m_limits.maxBodySize) {
            return failWith(
                QStringLiteral("the announced length of %1 bytes is above the limit of %2")
                    .arg(groupedCount(*length), byteSizeText(m_limits.maxBodySize)));
        }
    }
    received(0);
    // The sink hears of the response before its first byte arrives.
    scheduleDrain();
    return true;
}

bool CurlTransfer::asksForRange() const {
    for (const auto& [name, value] : m_request.headers) {
        if (name.compare("Range", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

size_t CurlTransfer::takeBodyBytes(QByteArrayView data) {
    if (m_errorDecoder)
        return takeErrorBodyBytes(data);
    if (!m_decoder) {
        m_windowBytes += data.size();
        return size_t(data.size());
    }
    // Curl keeps a piece refused with a pause and offers it again once resumed.
    if (m_input.size() - m_inputUsed >= maxInputBytes) {
        pause();
        return CURL_WRITEFUNC_PAUSE;
    }
    received(data.size());
    m_bodyBytes += data.size();
    if (m_bodyBytes > m_limits.maxBodySize) {
        failWith(bodyTooLargeText(m_limits.maxBodySize));
        return 0;
    }
    m_input.append(data);
    m_progressPending = m_onProgress != nullptr;
    scheduleDrain();
    return size_t(data.size());
}

void CurlTransfer::pause() {
    m_paused = true;
    // Waiting for the sink is no silence of the server's.
    m_stallTimer->stop();
    m_speedTimer->stop();
}

void CurlTransfer::resume() {
    if (!m_paused)
        return;
    m_paused = false;
    startTimers();
    // Curl may hand over the piece it kept before this returns.
    if (m_running && m_multi)
        curl_easy_pause(m_easy, CURLPAUSE_CONT);
}

void CurlTransfer::scheduleDrain() {
    if (m_drainScheduled || m_finished)
        return;
    m_drainScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_drainScheduled = false;
            if (drain() == Drained::all && m_curlDone)
                complete();
        },
        Qt::QueuedConnection);
}

CurlTransfer::Drained CurlTransfer::drain() {
    if (m_finished)
        return Drained::failed;
    if (!m_decoder)
        return Drained::all;
    try {
        if (!m_begun) {
            m_begun = true;
            m_sink->begin(response());
        }
        while (!m_finished) {
            QByteArrayView rest = QByteArrayView(m_input).sliced(m_inputUsed);
            if (rest.isEmpty() && !m_decoder->hasPendingOutput())
                break;
            if (m_sink->isBusy()) {
                // What the sink has taken goes, so that waiting input never grows past a piece.
                m_input.remove(0, m_inputUsed);
                m_inputUsed = 0;
                return Drained::waiting;
            }
            const QByteArrayView decoded = m_decoder->decode(rest, sliceBytes);
            m_inputUsed = m_input.size() - rest.size();
            if (!m_decoder->problem().isEmpty()) {
                abort(m_decoder->problem());
                return Drained::failed;
            }
            if (!decoded.isEmpty())
                m_sink->write(decoded);
        }
    } catch (...) {
        abortWith(std::current_exception());
        return Drained::failed;
    }
    if (m_finished || !deliverProgress())
        return Drained::failed;
    // Everything decoded: the buffer is used again from its start.
    m_input.resize(0);
    m_inputUsed = 0;
    if (m_sink->isBusy())
        return Drained::waiting;
    resume();
    return Drained::all;
}

void CurlTransfer::received(qint64 bytes) {
    m_windowBytes += bytes;
    if (m_limits.stallTimeout.count() > 0)
        m_stallTimer->start(m_limits.stallTimeout);
}

void CurlTransfer::onStall() {
    const QString timeout = seconds(m_limits.stallTimeout);
    // A refusal whose explanation stalls is still a refusal.
    if (m_errorDecoder)
        abort(refusalText());
    else if (!m_decoder && !m_stoppedAtHead)
        abort(QStringLiteral("the response head was not complete within %1 s").arg(timeout));
    else
        abort(QStringLiteral("no data received for %1 s").arg(timeout));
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

void CurlTransfer::abortWith(std::exception_ptr failure) {
    // The caller's own failure ends the transfer and is what the caller gets.
    if (!m_failure)
        m_failure = std::move(failure);
    abort(QString());
}

void CurlTransfer::onCurlFinished(CURLcode result) {
    m_running = false;
    m_curlDone = true;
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
    if (m_failure)
        return finish();
    if (m_result == CURLE_ABORTED_BY_CALLBACK) {
        failWith(QStringLiteral("the download was cancelled"));
        return finish();
    }
    if (m_stoppedAtHead) {
        if (m_head.isRedirect())
            return followRedirect();
        failWith(refusalText());
        return finish();
    }
    // What arrived goes to the sink before the body is judged; the sink calls back when busy.
    switch (drain()) {
    case Drained::waiting:
        return;
    case Drained::failed:
        return finish();
    case Drained::all:
        break;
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
    // broken connection does too. Compressed data proves nothing either: gzip allows member
    // after member, so a body cut after one of them looks complete.
    if (!length && !m_head.isChunked() && m_head.isHttp1() && m_head.status() != 204) {
        failWith(QStringLiteral("the server announced neither a length nor chunks, so the body "
                                "cannot be known to be complete"));
        return finish();
    }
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
    // As browsers do: only 307 and 308 send a request with a body again.
    if (m_request.method != "GET" && m_head.status() != 307 && m_head.status() != 308) {
        m_request.method = "GET";
        m_request.body.clear();
        curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, nullptr);
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, nullptr);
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
        abortWith(std::current_exception());
        return false;
    }
    return true;
}

bool CurlTransfer::failWith(const QString& reason) {
    if (!m_failure) {
        const int status = m_head.status() >= 200 ? m_head.status() : 0;
        m_failure = std::make_exception_ptr(DownloadException(
            m_request.url, reason, status, m_stoppedAtHead ? errorBodyText() : QString()));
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
    if (result == CURLE_OUT_OF_MEMORY && !m_head.isComplete()) {
        // What curl says, without a message of its own, of a header line it will not hold.
        text = QStringLiteral("the response head is too large: a header line is longer than "
                              "%1")
                   .arg(byteSizeText(CURL_MAX_HTTP_HEADER));
    } else if (result == CURLE_COULDNT_CONNECT) {
        long error = 0;
        curl_easy_getinfo(m_easy, CURLINFO_OS_ERRNO, &error);
        text = QStringLiteral("cannot connect: %1")
                   .arg(error != 0 ? QString::fromLocal8Bit(std::strerror(int(error)))
                                   : QString::fromUtf8(m_curlError));
    } else {
        text = m_curlError[0] != '\0' ? QString::fromUtf8(m_curlError)
                                      : QString::fromUtf8(curl_easy_strerror(result));
    }
    if (m_hopUrl != m_request.url)
        text = QStringLiteral("redirected to %1: %2").arg(displayUrl(m_hopUrl), text);
    return text;
}

} // namespace tallyscope
