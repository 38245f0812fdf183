#pragma once

#include "core/failure_text.h"

#include <QString>

#include <exception>
#include <stdexcept>

namespace tallyscope {

// The failure of one year file: the year and what went wrong underneath (a download, a file
// or the application-support directory).
class RecordYearLoadException : public std::runtime_error {
public:
    RecordYearLoadException(int year, std::exception_ptr cause);

    int year() const noexcept { return m_year; }
    const std::exception_ptr& cause() const noexcept { return m_cause; }
    // The text form of the cause.
    const QString& causeText() const noexcept { return m_causeText; }
    // "Failed to load record-<year>.tsv: <cause's text>"
    QString text() const;

private:
    int m_year;
    std::exception_ptr m_cause;
    QString m_causeText;
};

} // namespace tallyscope
