/*
 * Chooses the records server address, checks it, and shows it without credentials.
 * checkedRecordsBaseUrl trims the address, checks it with recordsUrlProblem and normalizes it.
 * redirectProblem applies the same check to each redirect target and also refuses a step down from
 * https. The two displayUrl overloads strip user information, so a shown or refused address
 * carries no name or password.
 */
#include "data/loader/records_url.h"

#include "data/loader/records_url_exception.h"

#include <QHostAddress>

#ifndef TALLYSCOPE_DEFAULT_RECORDS_URL
// With an empty default and no environment variable, configuredRecordsUrl returns an empty text,
// which checkedRecordsBaseUrl refuses with "no URL given".
#define TALLYSCOPE_DEFAULT_RECORDS_URL ""
#endif

namespace tallyscope {

namespace {

// Only the name localhost, in any case, or a literal address that QHostAddress parses as loopback
// passes. Other host names are not resolved, so they count as not loopback.
bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

} // namespace

QString configuredRecordsUrl() {
    const QString fromEnvironment = qEnvironmentVariable("TALLYSCOPE_RECORDS_URL");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral(TALLYSCOPE_DEFAULT_RECORDS_URL);
}

QString displayUrl(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

QString displayUrl(const QString& url) {
    // Cut by hand: the user information must go even where QUrl refuses the text.
    const qsizetype schemeEnd = url.indexOf(QLatin1String("://"));
    // Without "://" the authority is taken to start at the beginning of the text.
    const qsizetype authority = schemeEnd < 0 ? 0 : schemeEnd + 3;
    qsizetype authorityEnd = url.size();
    // The authority ends at the first '/', '?' or '#' after its start, or at the end of the text.
    for (const QChar end : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = url.indexOf(end, authority);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    const qsizetype userInfoEnd = url.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    // When no '@' lies inside the authority, or the authority is empty, the text is returned
    // unchanged.
    if (userInfoEnd < authority || authorityEnd == authority)
        return url;
    return url.left(authority) + url.mid(userInfoEnd + 1);
}

QString recordsUrlProblem(const QUrl& url) {
    if (!url.isValid() || url.isRelative())
        return QStringLiteral("not a valid absolute URL");
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return QStringLiteral("unsupported scheme, only https is allowed");
    if (url.host().isEmpty())
        return QStringLiteral("no host");
    if (scheme == QLatin1String("http") && !isLoopbackHost(url.host()))
        return QStringLiteral("plain http is allowed only to a loopback address, use https");
    return {};
}

QString redirectProblem(const QUrl& from, const QUrl& to) {
    // The downgrade is refused before the target's own check, because recordsUrlProblem alone
    // would accept http to a loopback host.
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("redirect from https to %1 refused").arg(to.scheme());
    const QString problem = recordsUrlProblem(to);
    if (!problem.isEmpty())
        return QStringLiteral("redirect to %1 refused: %2").arg(displayUrl(to), problem);
    return {};
}

QString checkedRecordsBaseUrl(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw RecordsUrlException(text, QStringLiteral("no URL given"));
    // StrictMode makes QUrl reject malformed text instead of repairing it, so isValid fails in
    // recordsUrlProblem.
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString problem = recordsUrlProblem(url);
    if (!problem.isEmpty())
        throw RecordsUrlException(text, problem);
    if (url.hasQuery() || url.hasFragment())
        throw RecordsUrlException(text, QStringLiteral("a base URL takes no query or fragment"));
    QString base = url.toString(QUrl::FullyEncoded);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

} // namespace tallyscope
