/*
 * Keeps the reason as the exception's message and the URL without user information.
 */
#include "data/loader/not_a_year_file_exception.h"

namespace tallyscope {

NotAYearFileException::NotAYearFileException(const QUrl& url, const QString& reason)
    : std::runtime_error(reason.toStdString())
    , m_url(url.adjusted(QUrl::RemoveUserInfo))
    , m_reason(reason) {}

} // namespace tallyscope
