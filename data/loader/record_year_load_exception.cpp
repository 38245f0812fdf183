/*
 * Builds the error raised when one year file fails to load, keeping the year, the cause and that
 * cause's text.
 */
#include "data/loader/record_year_load_exception.h"

#include "data/records/year_file.h"

namespace tallyscope {

namespace {

QString describe(int year, const QString& causeText) {
    return QStringLiteral("Failed to load ") + yearFileName(year) + QStringLiteral(": ") +
           causeText;
}

} // namespace

// The base class is initialized before the members, so its message reads `cause` before it is
// moved into m_cause; both what() and text() then hold the same message.
RecordYearLoadException::RecordYearLoadException(int year, std::exception_ptr cause)
    : std::runtime_error(describe(year, failureText(cause)).toStdString())
    , m_year(year)
    , m_cause(std::move(cause))
    , m_causeText(failureText(m_cause)) {}

QString RecordYearLoadException::text() const {
    return describe(m_year, m_causeText);
}

} // namespace tallyscope
