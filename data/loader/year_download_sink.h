#pragma once

#include "data/cache/download_writer.h"
#include "data/loader/http_client.h"

#include <QUrl>

namespace tallyscope {

// Passes a year file's body from the HTTP client to the cache's writer as it arrives, and
// refuses at once an answer that announces itself as no year file: 204 No Content, an HTML
// page, a JSON document (NotAYearFileException).
class YearDownloadSink final : public HttpBodySink {
public:
    // `writer` must outlive the sink.
    YearDownloadSink(DownloadWriter& writer, QUrl url);
    ~YearDownloadSink() override;
    YearDownloadSink(const YearDownloadSink&) = delete;
    YearDownloadSink& operator=(const YearDownloadSink&) = delete;

    void begin(const HttpResponse& response) override;
    void write(QByteArrayView bytes) override;
    bool isBusy() const override;

private:
    DownloadWriter& m_writer;
    QUrl m_url;
};

} // namespace tallyscope
