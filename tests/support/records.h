#pragma once

#include "data/records/timestamp.h"
#include "data/records/usage_record.h"

#include <QString>
#include <QStringView>

#include <cstdint>

namespace tallyscope::testing {

// A calendar day as days from 1970-01-01.
inline std::int64_t day(std::int64_t year, int month, int dayOfMonth) {
    return daysFromCivil(year, month, dayOfMonth);
}

// The fields of a run, each with a plain default, so a test names only what it is about:
// `RunAt{day(2024, 3, 15)}.app(u"notes").user(u"amy").record()`.
class RunAt {
public:
    explicit RunAt(std::int64_t day)
        : m_day(day) {}

    RunAt& app(QStringView app) {
        m_app = app.toString();
        return *this;
    }
    RunAt& user(QStringView user) {
        m_user = user.toString();
        return *this;
    }
    RunAt& os(QStringView os) {
        m_os = os.toString();
        return *this;
    }
    // The time within the day (local wall-clock time unless utc()).
    RunAt& at(int hour, int minute = 0) {
        m_timeOfDay = (std::int64_t(hour) * 60 + minute) * 60 * 1'000'000;
        return *this;
    }
    RunAt& utc() {
        m_utc = true;
        return *this;
    }

    UsageRecord record() const {
        return {Timestamp(m_day * Timestamp::microsPerDay + m_timeOfDay, m_utc), m_app, m_user,
                m_os};
    }
    operator UsageRecord() const { return record(); }

private:
    std::int64_t m_day;
    std::int64_t m_timeOfDay = 0; // midnight
    bool m_utc = false;
    QString m_app = QStringLiteral("App");
    QString m_user = QStringLiteral("jdoe");
    QString m_os = QStringLiteral("macOS");
};

} // namespace tallyscope::testing
