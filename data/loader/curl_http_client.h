#pragma once

#include "data/loader/http_client.h"

#include <QString>

#include <memory>

namespace tallyscope {

class CurlMulti;

// HttpClient on libcurl, GET and POST, run by the event loop of the thread that made it (see
// CurlTransfer): TLS verified against the system's authorities, at most five redirects, each target
// checked like a records URL (no https to http downgrade, plain http only to loopback), only 2xx is
// success, and a body only when it is provably complete. Destroying the client cancels its
// transfers: they fail with a DownloadException at once.
class CurlHttpClient final : public HttpClient {
public:
    // `caCertificates`: a PEM file of the authorities to trust instead of the system's ones
    // (tests trust their own), or empty.
    explicit CurlHttpClient(QString caCertificates = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    QCoro::Task<Utf8Text> getText(QUrl url, TransferLimits limits,
                                  ProgressCallback onProgress) override;
    QCoro::Task<HttpResponse> send(HttpRequest request, TransferLimits limits, HttpBodySink& sink,
                                   ProgressCallback onProgress) override;

private:
    std::unique_ptr<CurlMulti> m_multi;
    QString m_caCertificates;
};

} // namespace tallyscope
