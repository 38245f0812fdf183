#pragma once

#include "data/loader/transfer_limits.h"
#include "data/records/utf8_text.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QUrl>

#include <functional>
#include <optional>

namespace tallyscope {

// One HTTP request: a GET, or a POST with a body.
struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    // Header fields beside the client's own, as (name, value).
    QList<QPair<QByteArray, QByteArray>> headers;
    // Sent with a POST.
    QByteArray body;
};

// What a 2xx response says about its body before the body arrives.
struct HttpResponse {
    int status = 0;
    // The media type of Content-Type in lower case, without parameters ("text/plain"); empty
    // when the server named none.
    QByteArray mediaType;
    // The announced length of the body as sent (compressed, where it is).
    std::optional<qint64> contentLength;
    // The address that answered, after redirects.
    QUrl url;
};

// Takes the body of a 2xx response as it arrives, with its content coding undone, so that a
// body of any size passes through a few MiB of memory. Called on the thread of the client's
// event loop, never from inside the transport library.
class HttpBodySink {
public:
    virtual ~HttpBodySink();

    // The response whose body follows; comes before any byte of it, also for a body without
    // bytes. Throwing refuses the body: the transfer fails with that failure.
    virtual void begin(const HttpResponse& response);
    // The next bytes of the body. Throwing ends the transfer with that failure.
    virtual void write(QByteArrayView bytes) = 0;
    // Asked before each write: while true, the transfer takes nothing from the connection
    // (and no time-out counts the wait) until the sink calls ready().
    virtual bool isBusy() const;

    // Set by the client for the time of a transfer: what ready() calls.
    void setOnReady(std::function<void()> onReady);

protected:
    // The sink takes bytes again after isBusy() said it would not.
    void ready() const;

private:
    std::function<void()> m_onReady;
};

// The HTTP client the record data loader downloads year files with.
class HttpClient {
public:
    // (bytes received so far, bytes expected or -1 when the server announced no length), for
    // the body of a 2xx response only.
    using ProgressCallback = std::function<void(qint64 received, qint64 total)>;

    virtual ~HttpClient();

    // GET of `url`, yielding the body as UTF-8 whatever the declared character set: the bytes
    // as received when they are valid UTF-8, otherwise with every invalid sequence replaced by
    // U+FFFD (Utf8Text::lenient, checked off the calling thread); an absent body yields the
    // empty text. A body counts only when it is provably complete. Fails with
    // DownloadException on a connection failure, a status outside 200..299 (quoting what a
    // plain-text body of the refusal says, up to 64 KiB of it), a refused
    // redirect, a body cut short or of an unknowable length, one beyond `limits`, and when the
    // client is destroyed first.
    // A throwing `onProgress` ends the transfer and its failure is rethrown.
    virtual QCoro::Task<Utf8Text> getText(QUrl url, TransferLimits limits,
                                          ProgressCallback onProgress) = 0;

    // `request`, its body streamed into `sink` as it arrives; yields the response once the
    // body is complete, by the same rules and with the same failures as getText, and those
    // the sink throws. `sink` must outlive the task. This implementation, for clients that
    // only provide getText, sends plain GETs alone and hands the sink the whole text at once.
    virtual QCoro::Task<HttpResponse> send(HttpRequest request, TransferLimits limits,
                                           HttpBodySink& sink, ProgressCallback onProgress);
};

} // namespace tallyscope
