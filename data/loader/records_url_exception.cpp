/*
 * Builds the refusal error for a records address. The address passes through displayUrl before it
 * is stored or put into the what() message, so neither shows user information.
 */
#include "data/loader/records_url_exception.h"

#include "data/loader/records_url.h"

namespace tallyscope {

namespace {

QString describe(const QString& url, const QString& reason) {
    return QStringLiteral("Refused records URL \"%1\": %2").arg(url, reason);
}

} // namespace

RecordsUrlException::RecordsUrlException(const QString& url, QString reason)
    : std::runtime_error(describe(displayUrl(url), reason).toStdString())
    , m_url(displayUrl(url))
    , m_reason(std::move(reason)) {}

QString RecordsUrlException::text() const {
    return describe(m_url, m_reason);
}

} // namespace tallyscope
