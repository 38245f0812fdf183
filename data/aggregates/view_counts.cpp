#include "data/aggregates/view_counts.h"

#include <QSet>

#include <algorithm>

namespace tallyscope {

namespace {

constexpr QStringView unknownUser = u"unknown";

qint64 countKnownUsers(const TextCounts& users) {
    return qint64(std::count_if(users.begin(), users.end(),
                                [](const auto& entry) { return entry.first != unknownUser; }));
}

// Every month or day of the range, with the counts of `byKey` and zeros elsewhere.
TextCounts rangeTimeline(DayRange range, TimeUnit unit, const TextCounts& byKey) {
    QHash<QString, qint64> countOf;
    for (const auto& [key, count] : byKey) {
        countOf.insert(key, count);
    }
    TextCounts timeline;
    for (std::int64_t day = range.first; day <= range.last;) {
        QString key = unit == TimeUnit::day ? dayKey(day) : monthKey(day);
        const qint64 count = countOf.value(key, 0);
        timeline.emplace_back(std::move(key), count);
        std::int64_t year = 0;
        int month = 0;
        int dayOfMonth = 0;
        civilFromDays(day, year, month, dayOfMonth);
        day = unit == TimeUnit::day ? day + 1 : daysFromCivil(year, month + 1, 1);
    }
    return timeline;
}

TextCounts countByDay(std::span<const UsageRecord> records) {
    TextCounts days;
    QHash<QString, qsizetype> slotOf;
    for (const UsageRecord& record : records) {
        QString key = dayKey(dayOf(record.timestamp()));
        const auto found = slotOf.constFind(key);
        if (found != slotOf.cend()) {
            ++days[std::size_t(*found)].second;
        } else {
            slotOf.insert(key, qsizetype(days.size()));
            days.emplace_back(std::move(key), 1);
        }
    }
    return days;
}

} // namespace

TimeUnit timeUnitFor(const std::optional<DayRange>& range) {
    return range && range->length() <= maxDailyRangeDays ? TimeUnit::day : TimeUnit::month;
}

ViewCounts referenceViewCounts(std::span<const UsageRecord> records, const RecordFilter& filter) {
    const RecordList inView = filterRecords(records, filter);
    RecordFilter withoutUser = filter;
    withoutUser.user.reset();
    const RecordList forUsers = filterRecords(records, withoutUser);
    const DashboardData data(inView);

    ViewCounts counts;
    counts.total = qint64(inView.size());
    counts.activeUsers = countKnownUsers(data.countByUser());
    counts.years = data.countByYear();
    counts.timeUnit = timeUnitFor(filter.range);
    if (!filter.range) {
        counts.timeline = data.countByYearMonth();
    } else if (counts.timeUnit == TimeUnit::day) {
        counts.timeline = rangeTimeline(*filter.range, TimeUnit::day, countByDay(inView));
    } else {
        counts.timeline = rangeTimeline(*filter.range, TimeUnit::month, data.countByYearMonth());
    }
    counts.apps = data.topApps(qint64(inView.size()));
    const std::size_t top = std::min(ViewCounts::topAppCount, counts.apps.size());
    for (std::size_t i = 0; i < top; ++i) {
        QSet<QString> users;
        for (const UsageRecord& record : inView) {
            if (record.app() == counts.apps[i].first) {
                users.insert(normalizeUser(record.user()));
            }
        }
        users.remove(unknownUser.toString());
        counts.topAppUsers.push_back(users.size());
    }
    counts.oses = data.countByOs();
    counts.users = DashboardData(forUsers).countByUser();
    return counts;
}

} // namespace tallyscope
