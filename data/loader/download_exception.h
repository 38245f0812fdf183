#pragma once

#include <QString>
#include <QUrl>

#include <stdexcept>

namespace tallyscope {

// A request that did not yield a body: no connection, a status outside 200..299, a refused
// redirect, a body that is not provably complete, a transfer that stopped receiving data, went
// too slowly or grew too large, or one that was cancelled.
class DownloadException : public std::runtime_error {
public:
    // `httpStatus` is the final HTTP status, 0 when none was received or it does not matter.
    // `url` is kept and shown without its user information. `serverText` is what the server
    // wrote in the body of a refusal (a database's error message), already part of `reason`.
    DownloadException(const QUrl& url, QString reason, int httpStatus = 0, QString serverText = {});

    const QUrl& url() const noexcept { return m_url; }
    const QString& reason() const noexcept { return m_reason; }
    int httpStatus() const noexcept { return m_httpStatus; }
    // The plain text of a refusal's body, white space simplified; empty when there was none.
    const QString& serverText() const noexcept { return m_serverText; }
    // "Download of <url> failed: <reason>"
    QString text() const;

private:
    QUrl m_url;
    QString m_reason;
    int m_httpStatus;
    QString m_serverText;
};

} // namespace tallyscope
