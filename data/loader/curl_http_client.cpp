#include "data/loader/curl_http_client.h"

#include "data/loader/curl_multi.h"
#include "data/loader/curl_transfer.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace tallyscope {

// Every awaited task or future is made in a statement of its own: GCC 12 destroys temporaries
// of a co_await expression twice (closures, argument copies).

CurlHttpClient::CurlHttpClient(QString caCertificates)
    : m_multi(std::make_unique<CurlMulti>())
    , m_caCertificates(std::move(caCertificates)) {}

CurlHttpClient::~CurlHttpClient() = default;

QCoro::Task<Utf8Text> CurlHttpClient::getText(QUrl url, TransferLimits limits,
                                              ProgressCallback onProgress) {
    // The transfer belongs to this coroutine, not to the client, and nothing below touches the
    // client: it may be destroyed while the transfer runs, which cancels it.
    auto transfer = std::make_shared<CurlTransfer>(m_multi.get(), std::move(url), limits,
                                                   std::move(onProgress), m_caCertificates);
    QFuture<void> ended = transfer->start();
    co_await ended;
    QByteArray body = transfer->takeBody();
    if (body.isEmpty())
        co_return Utf8Text();
    QFuture<Utf8Text> checking =
        QtConcurrent::run([body = std::move(body)] { return Utf8Text::lenient(body); });
    co_return co_await checking;
}

} // namespace tallyscope
