/*
 * Counts what a view shows the plain way, by filtering copies of the records and counting them
 * through DashboardData. referenceViewCounts counts the records in view, and counts the selectable
 * dimensions from the records listed without the user selection. rangeTimeline gives every day or
 * month of a range its own entry, including zeros. usersOfTopApps counts the distinct known users
 * of the leading apps using one bit mask per user. referencePeriodTotals keeps only the run and
 * active-user totals.
 */
#include "data/aggregates/view_counts.h"

#include "data/records/record_texts.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace tallyscope {

namespace {

// This user key is left out of every active-user count.
constexpr QStringView unknownUser = u"unknown";

qint64 countKnownUsers(const TextCounts& users) {
    return qint64(std::count_if(users.begin(), users.end(),
                                [](const auto& entry) { return entry.first != unknownUser; }));
}

// Days come out in the order they are first seen. The hash maps each day key to its place in the
// list, so a repeated day only bumps that entry's count.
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

// Distinct users (not "unknown") of each of the first topAppCount apps, in their order.
std::vector<qint64> usersOfTopApps(std::span<const UsageRecord> records, const TextCounts& apps) {
    // Each user's top apps are kept as bits of a 16-bit mask, one bit per top app.
    static_assert(ViewCounts::topAppCount <= 16);
    const std::size_t top = std::min(ViewCounts::topAppCount, apps.size());
    const RecordTexts& texts = RecordTexts::instance();
    // Per app id its place among the top apps (-1: none); per user id its key's number.
    std::vector<std::int8_t> slotOfApp;
    std::vector<qsizetype> userOfId;
    QHash<QString, qsizetype> userOfKey;
    QStringList userKeys;
    std::vector<std::uint16_t> topAppsOfUser;
    // unseen (-2) differs from -1, which means the app is not a top app, so each app id's text is
    // looked up only once.
    constexpr std::int8_t unseen = -2;
    for (const UsageRecord& record : records) {
        if (record.appId() >= slotOfApp.size()) {
            slotOfApp.resize(std::size_t(record.appId()) + 1, unseen);
        }
        std::int8_t& slot = slotOfApp[record.appId()];
        if (slot == unseen) {
            const QString app = texts.apps().text(record.appId());
            const auto found = std::find_if(apps.begin(), apps.begin() + std::ptrdiff_t(top),
                                            [&](const auto& entry) { return entry.first == app; });
            slot = found == apps.begin() + std::ptrdiff_t(top) ? -1
                                                               : std::int8_t(found - apps.begin());
        }
        if (slot < 0) {
            continue;
        }
        if (record.userId() >= userOfId.size()) {
            userOfId.resize(std::size_t(record.userId()) + 1, -1);
        }
        qsizetype& user = userOfId[record.userId()];
        if (user < 0) {
            const QString key = normalizeUser(texts.users().text(record.userId()));
            // Different user ids whose texts normalize to the same key share one number. A key
            // that is not yet known gets the next number, userKeys.size().
            user = userOfKey.value(key, userKeys.size());
            if (user == userKeys.size()) {
                userOfKey.insert(key, user);
                userKeys.push_back(key);
                topAppsOfUser.push_back(0);
            }
        }
        // Marks the app's bit for this user, so repeated records of one user and one app still
        // count that user once.
        topAppsOfUser[std::size_t(user)] |= std::uint16_t(1u << slot);
    }
    std::vector<qint64> users(top, 0);
    for (qsizetype user = 0; user < userKeys.size(); ++user) {
        // The loop condition skips the unknown user entirely, so that key adds nothing to any app.
        for (std::size_t i = 0; i < top && userKeys[user] != unknownUser; ++i) {
            users[i] += topAppsOfUser[std::size_t(user)] >> i & 1;
        }
    }
    return users;
}

} // namespace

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
        // Steps one day at a time, or to the first day of the next month. A monthly range from
        // March 15 to May 2 gives the entries March, April and May.
        day = unit == TimeUnit::day ? day + 1 : daysFromCivil(year, month + 1, 1);
    }
    return timeline;
}

TimeUnit timeUnitFor(const std::optional<DayRange>& range) {
    // With no range, the unit is month. A range counts by day only when its length is at most
    // maxDailyRangeDays.
    return range && range->length() <= maxDailyRangeDays ? TimeUnit::day : TimeUnit::month;
}

ViewCounts referenceViewCounts(std::span<const UsageRecord> records, const RecordFilter& filter) {
    // Copies only what a filter leaves out: the report counts millions of records this way.
    const auto matching = [records](const RecordFilter& f, RecordList& copy) {
        // Returns the records themselves when nothing is filtered out. Otherwise it stores the
        // filtered copy in the caller's list and returns a view of that list, so the copy must
        // outlive the span.
        if (f.isAllTimeUnfiltered()) {
            return records;
        }
        copy = filterRecords(records, f);
        return std::span<const UsageRecord>(copy);
    };
    RecordList inViewCopy;
    const std::span<const UsageRecord> inView = matching(filter, inViewCopy);
    RecordFilter withoutSelection = filter;
    // Without the user selection, the selectable dimensions still list every choice the rest of
    // the filter leaves.
    withoutSelection.user.reset();
    RecordList listedCopy;
    const std::span<const UsageRecord> listed =
        filter.user ? matching(withoutSelection, listedCopy) : inView;
    const DashboardData data(inView);
    const DashboardData listedData(listed);
    data.countAll();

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
    for (const DimensionInfo& info : dimensions) {
        // Selectable dimensions are counted from the records listed, and the others from the
        // records in view.
        counts.byDimension[info.dimension] =
            (info.selectable ? listedData : data).countBy(info.dimension);
    }
    // Top apps are taken in the order of the app counts, so they follow counts from the listed
    // records.
    counts.topAppUsers = usersOfTopApps(inView, counts.byDimension[Dimension::app]);
    return counts;
}

PeriodTotals referencePeriodTotals(std::span<const UsageRecord> records,
                                   const RecordFilter& filter) {
    // This always makes a filtered copy, even for an unfiltered view.
    const RecordList inView = filterRecords(records, filter);
    return {qint64(inView.size()), countKnownUsers(DashboardData(inView).countByUser())};
}

} // namespace tallyscope
