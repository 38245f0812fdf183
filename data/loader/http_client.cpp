/*
 * Gives the body sink do-nothing defaults, and lets a client that only fetches text serve send():
 * the whole text is fetched first, then handed to the sink in one write.
 */
#include "data/loader/http_client.h"

#include <stdexcept>

namespace tallyscope {

HttpBodySink::~HttpBodySink() = default;

void HttpBodySink::begin(const HttpResponse&) {}

bool HttpBodySink::isBusy() const {
    return false;
}

void HttpBodySink::setOnReady(std::function<void()> onReady) {
    m_onReady = std::move(onReady);
}

void HttpBodySink::ready() const {
    if (m_onReady)
        m_onReady();
}

HttpClient::~HttpClient() = default;

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request, TransferLimits limits,
                                           HttpBodySink& sink, ProgressCallback onProgress) {
    // Anything beyond a plain GET is refused with logic_error before any request goes out.
    if (request.method != "GET" || !request.headers.isEmpty() || !request.body.isEmpty())
        throw std::logic_error("This HTTP client sends plain GET requests only");
    QCoro::Task<Utf8Text> getting = getText(request.url, limits, std::move(onProgress));
    const Utf8Text text = co_await getting;
    // Reports status 200, no media type and the text's byte count as its length.
    const HttpResponse response{200, {}, text.bytes().size(), request.url};
    sink.begin(response);
    if (!text.isEmpty())
        sink.write(text.bytes());
    co_return response;
}

} // namespace tallyscope
