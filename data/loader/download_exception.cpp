/*
 * Builds a download failure's message from the URL and reason, and keeps the URL without user
 * information beside the status and server text.
 */
#include "data/loader/download_exception.h"

#include "data/loader/records_url.h"

namespace tallyscope {

namespace {

QString describe(const QUrl& url, const QString& reason) {
    return QStringLiteral("Download of %1 failed: %2").arg(displayUrl(url), reason);
}

} // namespace

// The base is initialized before the members, so `reason` is still intact when it is moved into
// m_reason afterwards.
DownloadException::DownloadException(const QUrl& url, QString reason, int httpStatus,
                                     QString serverText)
    : std::runtime_error(describe(url, reason).toStdString())
    , m_url(url.adjusted(QUrl::RemoveUserInfo))
    , m_reason(std::move(reason))
    , m_httpStatus(httpStatus)
    , m_serverText(std::move(serverText)) {}

QString DownloadException::text() const {
    return describe(m_url, m_reason);
}

} // namespace tallyscope
