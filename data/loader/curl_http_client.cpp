#include "data/loader/curl_http_client.h"

#include "data/loader/curl_multi.h"
#include "data/loader/curl_transfer.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace tallyscope {

namespace {

// Gathers a whole body, for getText.
class CollectingSink final : public HttpBodySink {
public:
    void write(QByteArrayView bytes) override { body.append(bytes); }

    QByteArray body;
};

} // namespace

// Every awaited task or future is made in a statement of its own: GCC 12 destroys temporaries
// of a co_await expression twice (closures, argument copies).

CurlHttpClient::CurlHttpClient(QString caCertificates)
    : m_multi(std::make_unique<CurlMulti>())
    , m_caCertificates(std::move(caCertificates)) {}

CurlHttpClient::~CurlHttpClient() = default;

QCoro::Task<Utf8Text> CurlHttpClient::getText(QUrl url, TransferLimits limits,
                                              ProgressCallback onProgress) {
    CollectingSink sink;
    HttpRequest request;
    request.url = std::move(url);
    QCoro::Task<HttpResponse> sending = send(request, limits, sink, std::move(onProgress));
    co_await sending;
    if (sink.body.isEmpty())
        co_return Utf8Text();
    QFuture<Utf8Text> checking =
        QtConcurrent::run([body = std::move(sink.body)] { return Utf8Text::lenient(body); });
    co_return co_await checking;
}

QCoro::Task<HttpResponse> CurlHttpClient::send(HttpRequest request, TransferLimits limits,
                                               HttpBodySink& sink, ProgressCallback onProgress) {
    // The transfer belongs to this coroutine, not to the client, and nothing below touches the
    // client: it may be destroyed while the transfer runs, which cancels it.
    auto transfer = std::make_shared<CurlTransfer>(m_multi.get(), std::move(request), limits, &sink,
                                                   std::move(onProgress), m_caCertificates);
    QFuture<void> ended = transfer->start();
    co_await ended;
    co_return transfer->takeResponse();
}

} // namespace tallyscope
