/*
 * Forwards a downloaded year file's body to a DownloadWriter, refusing before the first byte any
 * response whose status or media type shows it is no year file. The constructor hooks the writer's
 * ready callback, which captures this, and the destructor clears it again.
 */
#include "data/loader/year_download_sink.h"

#include "data/loader/not_a_year_file_exception.h"

namespace tallyscope {

namespace {

bool isHtml(const QByteArray& mediaType) {
    return mediaType == "text/html" || mediaType == "application/xhtml+xml";
}

bool isJson(const QByteArray& mediaType) {
    // Any media type with the "+json" suffix also counts, e.g. application/problem+json.
    return mediaType == "application/json" || mediaType == "text/json" ||
           mediaType.endsWith("+json");
}

} // namespace

YearDownloadSink::YearDownloadSink(DownloadWriter& writer, QUrl url)
    : m_writer(writer)
    , m_url(std::move(url)) {
    m_writer.setOnReady([this] { ready(); });
}

YearDownloadSink::~YearDownloadSink() {
    m_writer.setOnReady({});
}

void YearDownloadSink::begin(const HttpResponse& response) {
    // What a captive portal or a misconfigured proxy answers in place of the file.
    if (response.status == 204)
        throw NotAYearFileException(
            m_url, QStringLiteral("the server answered 204 No Content, not a year file"));
    if (isHtml(response.mediaType))
        throw NotAYearFileException(
            m_url, QStringLiteral("the server sent an HTML page, not a year file"));
    if (isJson(response.mediaType))
        throw NotAYearFileException(
            m_url, QStringLiteral("the server sent a JSON document, not a year file"));
    // A known length is announced to the writer in advance; without one the writer just receives
    // bytes.
    if (response.contentLength)
        m_writer.expect(*response.contentLength);
}

void YearDownloadSink::write(QByteArrayView bytes) {
    m_writer.write(bytes);
}

bool YearDownloadSink::isBusy() const {
    return m_writer.isBusy();
}

} // namespace tallyscope
