#pragma once

#include <QString>
#include <QUrl>

#include <stdexcept>

namespace tallyscope {

// A download that arrived whole but is no year file: an HTML page or a JSON document, text
// without a single record, an empty file for a year that has ended, a file cut in the middle
// of a line. It never replaces a cached copy.
class NotAYearFileException : public std::runtime_error {
public:
    // `url` is kept without its user information.
    NotAYearFileException(const QUrl& url, const QString& reason);

    const QUrl& url() const noexcept { return m_url; }
    // What the server sent instead, such as "the server sent an HTML page, not a year file";
    // also the text form, since the file's name goes before it wherever it is shown.
    const QString& reason() const noexcept { return m_reason; }

private:
    QUrl m_url;
    QString m_reason;
};

} // namespace tallyscope
