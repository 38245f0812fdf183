#pragma once

#include <QString>

#include <stdexcept>

namespace tallyscope {

// A records server address that is refused: not https, and not plain http to a loopback
// address either, or not a usable base for file names.
class RecordsUrlException : public std::runtime_error {
public:
    // `url` is kept and shown without its user information.
    RecordsUrlException(const QString& url, QString reason);

    const QString& url() const noexcept { return m_url; }
    const QString& reason() const noexcept { return m_reason; }
    // "Refused records URL "<url>": <reason>"
    QString text() const;

private:
    QString m_url;
    QString m_reason;
};

} // namespace tallyscope
