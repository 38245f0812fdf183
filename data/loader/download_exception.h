#pragma once

#include <QString>
#include <QUrl>

#include <stdexcept>

namespace tallyscope {

// A GET that did not yield a body: no connection, a status outside 200..299, a refused
// redirect, a body that is not provably complete, a transfer that stopped receiving data, went
// too slowly or grew too large, or one that was cancelled.
class DownloadException : public std::runtime_error {
public:
    // `httpStatus` is the final HTTP status, 0 when none was received or it does not matter.
    // `url` is kept and shown without its user information.
    DownloadException(const QUrl& url, QString reason, int httpStatus = 0);

    const QUrl& url() const noexcept { return m_url; }
    const QString& reason() const noexcept { return m_reason; }
    int httpStatus() const noexcept { return m_httpStatus; }
    // "Download of <url> failed: <reason>"
    QString text() const;

private:
    QUrl m_url;
    QString m_reason;
    int m_httpStatus;
};

} // namespace tallyscope
