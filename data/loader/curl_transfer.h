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

// One GET on a CurlMulti, following up to five redirects, that accepts a body only when it is
// provably complete: exactly the announced length, chunks up to the last one, compressed data
// up to its checksum. Everything it does runs on the event loop of the multi's thread; user
// code (the progress callback) is only ever called from there, never from inside curl.
class CurlTransfer : public QObject {
public:
    static constexpr int maxRedirects = 5;

    // `caCertificates`: a PEM file of the authorities to trust instead of the system's ones,
    // or empty.
    CurlTransfer(CurlMulti* multi, QUrl url, TransferLimits limits,
                 HttpClient::ProgressCallback onProgress, const QString& caCertificates);
    ~CurlTransfer() override;
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Starts the GET; the future finishes once the transfer has ended, however it ended.
    QFuture<void> start();
    // The decoded body once the transfer has ended; throws its failure instead when it failed.
    QByteArray takeBody();

private:
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    bool takeHeaderLine(QByteArrayView line);
    bool takeBodyBytes(QByteArrayView data);
    bool startBody();

    void request(const QUrl& url);
    void onCurlFinished(CURLcode result);
    void complete();
    void followRedirect();
    bool deliverProgress();
    void received(qint64 bytes);
    void checkSpeed();
    void abort(const QString& reason);

    // Records the failure unless one is recorded already; false, to return from callbacks.
    bool failWith(const QString& reason);
    void finish();
    QString brokenOffText(CURLcode result) const;
    QString connectionText(CURLcode result) const;

    QPointer<CurlMulti> m_multi;
    CURL* m_easy;
    curl_slist* m_requestHeaders = nullptr;
    QUrl m_url;
    QUrl m_hopUrl;
    int m_redirects = 0;
    TransferLimits m_limits;
    HttpClient::ProgressCallback m_onProgress;

    ResponseHead m_head;
    std::unique_ptr<BodyDecoder> m_decoder;
    bool m_stoppedAtHead = false;
    qint64 m_bodyBytes = 0;
    qint64 m_windowBytes = 0;
    QTimer* m_stallTimer;
    QTimer* m_speedTimer;

    bool m_running = false;
    bool m_finished = false;
    bool m_progressPending = false;
    CURLcode m_result = CURLE_OK;
    std::exception_ptr m_failure;
    QByteArray m_body;
    QPromise<void> m_promise;
    char m_curlError[CURL_ERROR_SIZE] = {};
};

} // namespace tallyscope
