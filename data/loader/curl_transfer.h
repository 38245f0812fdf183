#pragma once

#include "data/loader/http_client.h"
#include "data/loader/response_head.h"
#include "data/loader/transfer_limits.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QUrl>

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <optional>

class QTimer;

namespace tallyscope {

class BodyDecoder;
class CurlMulti;

// One request on a CurlMulti, following up to five redirects, whose body is handed to a sink as
// it arrives and which succeeds only when the body is provably complete: exactly the announced
// length, chunks up to the last one. Everything it does runs on the event loop of the multi's
// thread; user code (the sink, the progress callback) is only ever called from there, never
// from inside curl. It holds at most about a MiB of curl's input and a slice of decoded bytes:
// while the sink is busy and that much waits, curl is paused.
class CurlTransfer : public QObject {
public:
    static constexpr int maxRedirects = 5;
    // The most decoded bytes handed to the sink at once.
    static constexpr qsizetype sliceBytes = 1024 * 1024;
    // The most received bytes that wait to be decoded before curl is paused.
    static constexpr qsizetype maxInputBytes = 1024 * 1024;
    // What curl reads from the connection at once.
    static constexpr qsizetype receiveBufferBytes = 256 * 1024;
    // The most of a refusal's plain-text body that is read and quoted in the failure.
    static constexpr qsizetype maxErrorBodyBytes = 64 * 1024;

    // `sink` must outlive the transfer. `caCertificates`: a PEM file of the authorities to
    // trust instead of the system's ones, or empty.
    CurlTransfer(CurlMulti* multi, HttpRequest request, TransferLimits limits, HttpBodySink* sink,
                 HttpClient::ProgressCallback onProgress, const QString& caCertificates);
    ~CurlTransfer() override;
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Starts the request; the future finishes once the transfer has ended, however it ended.
    QFuture<void> start();
    // The response once the transfer has ended; throws its failure instead when it failed.
    HttpResponse takeResponse();

private:
    enum class Drained { all, waiting, failed };

    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    bool takeHeaderLine(QByteArrayView line);
    size_t takeBodyBytes(QByteArrayView data);
    bool startBody();
    // Reads what a refusal says, if it says it in plain text; false: nothing to read.
    bool startErrorBody();
    size_t takeErrorBodyBytes(QByteArrayView data);
    // The status of a refusal and, when its body said something, that text.
    QString refusalText() const;
    QString errorBodyText() const;

    void request(const QUrl& url);
    void onCurlFinished(CURLcode result);
    void complete();
    void followRedirect();
    void scheduleDrain();
    // Hands what has arrived to the sink, as far as it takes it, and lets curl go on.
    Drained drain();
    bool deliverProgress();
    void received(qint64 bytes);
    void pause();
    void resume();
    void startTimers();
    void onStall();
    void checkSpeed();
    void abort(const QString& reason);
    // Ends the transfer with the failure that user code threw.
    void abortWith(std::exception_ptr failure);

    // Records the failure unless one is recorded already; false, to return from callbacks.
    bool failWith(const QString& reason);
    void finish();
    HttpResponse response() const;
    bool asksForRange() const;
    QString brokenOffText(CURLcode result) const;
    QString connectionText(CURLcode result) const;

    QPointer<CurlMulti> m_multi;
    CURL* m_easy;
    curl_slist* m_requestHeaders = nullptr;
    HttpRequest m_request;
    QUrl m_hopUrl;
    int m_redirects = 0;
    TransferLimits m_limits;
    HttpBodySink* m_sink;
    HttpClient::ProgressCallback m_onProgress;

    ResponseHead m_head;
    std::unique_ptr<BodyDecoder> m_decoder;
    bool m_stoppedAtHead = false;
    // The body of a refusal, read only up to maxErrorBodyBytes.
    std::unique_ptr<BodyDecoder> m_errorDecoder;
    QByteArray m_errorBody;
    qint64 m_bodyBytes = 0;
    qint64 m_windowBytes = 0;
    QTimer* m_stallTimer;
    QTimer* m_speedTimer;

    // Body bytes as received (compressed, where they are) and how many of them are decoded.
    QByteArray m_input;
    qsizetype m_inputUsed = 0;
    bool m_begun = false;
    bool m_paused = false;
    bool m_drainScheduled = false;
    bool m_curlDone = false;

    bool m_running = false;
    bool m_finished = false;
    bool m_progressPending = false;
    CURLcode m_result = CURLE_OK;
    std::exception_ptr m_failure;
    QPromise<void> m_promise;
    char m_curlError[CURL_ERROR_SIZE] = {};
};

} // namespace tallyscope
