#pragma once

#include "data/loader/http_client.h"

#include <memory>

class QNetworkAccessManager;

namespace tallyscope {

// HttpClient on QNetworkAccessManager: at most five redirects, each target checked like a
// records URL (no https to http downgrade, plain http only to loopback); only 2xx is success.
// Lives on the thread that made it.
class NetworkHttpClient final : public HttpClient {
public:
    static constexpr int maxRedirects = 5;

    NetworkHttpClient();
    ~NetworkHttpClient() override;
    NetworkHttpClient(const NetworkHttpClient&) = delete;
    NetworkHttpClient& operator=(const NetworkHttpClient&) = delete;

    QCoro::Task<Utf8Text> getText(QUrl url, std::chrono::milliseconds stallTimeout,
                                  ProgressCallback onProgress) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace tallyscope
