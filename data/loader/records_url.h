#pragma once

#include <QString>
#include <QUrl>

namespace tallyscope {

// The records server's base URL: the environment variable TALLYSCOPE_RECORDS_URL when it
// is set and not empty, otherwise the URL compiled into the program. Not checked.
QString configuredRecordsUrl();

// `url` as messages show it: without user name and password, which must never reach a screen
// or a log.
QString displayUrl(const QUrl& url);
// The same for a text that may not even parse as a URL, such as a refused base URL.
QString displayUrl(const QString& url);

// Why `url` may not be fetched, or an empty text when it may: only https is accepted,
// and plain http only to a loopback host (127.0.0.0/8, ::1, localhost).
QString recordsUrlProblem(const QUrl& url);

// Why a redirect from `from` to `to` may not be followed, or an empty text: the target
// must be acceptable on its own, and https is never given up for http.
QString redirectProblem(const QUrl& from, const QUrl& to);

// `text` as a base for year file addresses, without trailing "/". Throws
// RecordsUrlException when the URL is refused or cannot take a file name appended.
QString checkedRecordsBaseUrl(const QString& text);

} // namespace tallyscope
