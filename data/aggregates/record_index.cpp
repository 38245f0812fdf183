#include "data/aggregates/record_index.h"

#include "data/records/string_pool.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace tallyscope {

namespace {

constexpr std::uint32_t noKey = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t noPosition = std::numeric_limits<std::uint32_t>::max();

QString keepAsParsed(const QString& text) {
    return text;
}

// Gives `id` a key number (once per id), merging ids whose keys are equal.
template <typename Normalize>
void assignKey(std::vector<std::uint32_t>& keyOfId, QStringList& texts,
               QHash<QString, std::uint32_t>& keyOfText, StringId id, Normalize normalize) {
    if (id >= keyOfId.size()) [[unlikely]] {
        keyOfId.resize(std::size_t(id) + 1, noKey);
    }
    if (keyOfId[id] != noKey) [[likely]] {
        return;
    }
    QString text = normalize(StringPool::instance().text(id));
    auto found = keyOfText.constFind(text);
    if (found == keyOfText.cend()) {
        found = keyOfText.insert(text, std::uint32_t(texts.size()));
        texts.push_back(std::move(text));
    }
    keyOfId[id] = *found;
}

// The keys with runs, by count descending, ties by the position where each key first ran:
// the order a stable sort by count gives over the records in their list order.
TextCounts byCount(const QStringList& texts, const std::vector<qint64>& counts,
                   const std::vector<std::uint32_t>& first) {
    std::vector<std::uint32_t> keys;
    for (std::uint32_t key = 0; key < counts.size(); ++key) {
        if (counts[key] > 0) {
            keys.push_back(key);
        }
    }
    std::sort(keys.begin(), keys.end(), [&](std::uint32_t a, std::uint32_t b) {
        return counts[a] != counts[b] ? counts[a] > counts[b] : first[a] < first[b];
    });
    TextCounts result;
    result.reserve(keys.size());
    for (const std::uint32_t key : keys) {
        result.emplace_back(texts[qsizetype(key)], counts[key]);
    }
    return result;
}

std::int64_t lastDayOfMonth(std::int64_t day) {
    std::int64_t year = 0;
    int month = 0;
    int dayOfMonth = 0;
    civilFromDays(day, year, month, dayOfMonth);
    return daysFromCivil(year, month + 1, 1) - 1;
}

} // namespace

RecordIndex::RecordIndex(std::span<const UsageRecord> records)
    : m_records(records) {
    if (records.size() >= noPosition) {
        throw std::length_error("RecordIndex: too many records (" + std::to_string(records.size()) +
                                ")");
    }
    const std::size_t poolSize = StringPool::instance().size();
    m_apps.keyOfId.assign(poolSize, noKey);
    m_oses.keyOfId.assign(poolSize, noKey);
    m_users.keyOfId.assign(poolSize, noKey);

    // A counting sort by day: records come mostly in time order, so the last day's slot
    // answers nearly every lookup, and the order costs one position a record and no more.
    std::unordered_map<std::int64_t, std::size_t> slotOfDay;
    std::vector<std::size_t> perDay;
    std::int64_t lastDay = 0;
    std::size_t lastSlot = noPosition;
    auto slotOf = [&](std::int64_t day) {
        if (lastSlot == noPosition || day != lastDay) {
            const auto [it, inserted] = slotOfDay.try_emplace(day, perDay.size());
            if (inserted) {
                perDay.push_back(0);
            }
            lastDay = day;
            lastSlot = it->second;
        }
        return lastSlot;
    };
    for (const UsageRecord& record : records) {
        ++perDay[slotOf(dayOf(record.timestamp()))];
        assignKey(m_apps.keyOfId, m_apps.texts, m_apps.keyOfText, record.appId(), keepAsParsed);
        assignKey(m_oses.keyOfId, m_oses.texts, m_oses.keyOfText, record.osId(), normalizeOs);
        assignKey(m_users.keyOfId, m_users.texts, m_users.keyOfText, record.userId(),
                  normalizeUser);
    }
    const auto unknown = m_users.keyOfText.constFind(QStringLiteral("unknown"));
    if (unknown != m_users.keyOfText.cend()) {
        m_unknownUser = *unknown;
    }

    m_days.reserve(slotOfDay.size());
    for (const auto& entry : slotOfDay) {
        m_days.push_back(entry.first);
    }
    std::sort(m_days.begin(), m_days.end());
    m_dayStarts.assign(m_days.size() + 1, 0);
    std::vector<std::size_t> next(m_days.size());
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        next[i] = m_dayStarts[i];
        m_dayStarts[i + 1] = m_dayStarts[i] + perDay[slotOfDay.at(m_days[i])];
    }
    // From here on a slot is the day's place in m_days.
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        slotOfDay[m_days[i]] = i;
    }
    lastSlot = noPosition;
    m_order.resize(records.size());
    for (std::size_t p = 0; p < records.size(); ++p) {
        const std::int64_t day = dayOf(records[p].timestamp());
        if (lastSlot == noPosition || day != lastDay) {
            lastDay = day;
            lastSlot = slotOfDay.at(day);
        }
        m_order[next[lastSlot]++] = Position(p);
    }
}

std::optional<DayRange> RecordIndex::daySpan() const {
    if (m_days.empty()) {
        return std::nullopt;
    }
    return DayRange{m_days.front(), m_days.back()};
}

RecordIndex::Span RecordIndex::daysIn(const std::optional<DayRange>& range) const {
    if (!range) {
        return {0, m_days.size()};
    }
    const auto first = std::lower_bound(m_days.begin(), m_days.end(), range->first);
    const auto end = std::upper_bound(first, m_days.end(), range->last);
    return {std::size_t(first - m_days.begin()), std::size_t(end - m_days.begin())};
}

std::vector<char> RecordIndex::allowed(const KeyMap& keys, const QStringList& values) {
    if (values.isEmpty()) {
        return {};
    }
    std::vector<char> pass(std::size_t(keys.texts.size()), 0);
    for (const QString& value : values) {
        const auto found = keys.keyOfText.constFind(value);
        if (found != keys.keyOfText.cend()) {
            pass[*found] = 1;
        }
    }
    return pass;
}

std::optional<RecordIndex::Key> RecordIndex::userKey(const std::optional<QString>& user) const {
    if (!user) {
        return std::nullopt;
    }
    // A user without records still filters: every record fails to match it.
    return m_users.keyOfText.value(*user, noKey);
}

ViewCounts RecordIndex::count(const RecordFilter& filter) const {
    const Span span = daysIn(filter.range);
    const std::vector<char> appPasses = allowed(m_apps, filter.apps);
    const std::vector<char> osPasses = allowed(m_oses, filter.oses);
    const std::optional<Key> wanted = userKey(filter.user);

    const std::size_t appKeys = std::size_t(m_apps.texts.size());
    const std::size_t osKeys = std::size_t(m_oses.texts.size());
    const std::size_t userKeys = std::size_t(m_users.texts.size());
    std::vector<qint64> appCount(appKeys, 0);
    std::vector<qint64> osCount(osKeys, 0);
    std::vector<qint64> userCount(userKeys, 0);
    std::vector<Position> appFirst(appKeys, noPosition);
    std::vector<Position> osFirst(osKeys, noPosition);
    std::vector<Position> userFirst(userKeys, noPosition);
    std::vector<qint64> dayCount(span.endDay - span.firstDay, 0);

    ViewCounts counts;
    for (std::size_t d = span.firstDay; d < span.endDay; ++d) {
        qint64 runs = 0;
        for (std::size_t i = m_dayStarts[d]; i < m_dayStarts[d + 1]; ++i) {
            const Position p = m_order[i];
            const UsageRecord& record = m_records[p];
            const Key app = m_apps.keyOfId[record.appId()];
            if (!appPasses.empty() && !appPasses[app]) {
                continue;
            }
            const Key os = m_oses.keyOfId[record.osId()];
            if (!osPasses.empty() && !osPasses[os]) {
                continue;
            }
            const Key user = m_users.keyOfId[record.userId()];
            ++userCount[user];
            userFirst[user] = std::min(userFirst[user], p);
            if (wanted && user != *wanted) {
                continue;
            }
            ++runs;
            ++appCount[app];
            appFirst[app] = std::min(appFirst[app], p);
            ++osCount[os];
            osFirst[os] = std::min(osFirst[os], p);
        }
        dayCount[d - span.firstDay] = runs;
        counts.total += runs;
    }

    if (wanted) {
        counts.activeUsers = counts.total > 0 && *wanted != m_unknownUser ? 1 : 0;
    } else {
        for (Key user = 0; user < userKeys; ++user) {
            counts.activeUsers += userCount[user] > 0 && user != m_unknownUser ? 1 : 0;
        }
    }

    // Years and months roll up from the days, which are ascending.
    for (std::size_t d = span.firstDay; d < span.endDay; ++d) {
        const qint64 runs = dayCount[d - span.firstDay];
        if (runs == 0) {
            continue;
        }
        std::int64_t year = 0;
        int month = 0;
        int dayOfMonth = 0;
        civilFromDays(m_days[d], year, month, dayOfMonth);
        if (counts.years.empty() || counts.years.back().first != year) {
            counts.years.emplace_back(year, 0);
        }
        counts.years.back().second += runs;
    }
    counts.timeUnit = timeUnitFor(filter.range);
    if (!filter.range) {
        for (std::size_t d = span.firstDay; d < span.endDay; ++d) {
            const qint64 runs = dayCount[d - span.firstDay];
            if (runs == 0) {
                continue;
            }
            QString key = monthKey(m_days[d]);
            if (counts.timeline.empty() || counts.timeline.back().first != key) {
                counts.timeline.emplace_back(std::move(key), 0);
            }
            counts.timeline.back().second += runs;
        }
        // The key text's order, as countByYearMonth gives: the same as time for years 0..9999.
        std::stable_sort(counts.timeline.begin(), counts.timeline.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    } else {
        const bool byDay = counts.timeUnit == TimeUnit::day;
        std::size_t d = span.firstDay;
        for (std::int64_t day = filter.range->first; day <= filter.range->last;) {
            const std::int64_t end =
                byDay ? day : std::min(lastDayOfMonth(day), filter.range->last);
            qint64 runs = 0;
            for (; d < span.endDay && m_days[d] <= end; ++d) {
                runs += dayCount[d - span.firstDay];
            }
            counts.timeline.emplace_back(byDay ? dayKey(day) : monthKey(day), runs);
            if (end == std::numeric_limits<std::int64_t>::max()) {
                break;
            }
            day = end + 1;
        }
    }

    counts.apps = byCount(m_apps.texts, appCount, appFirst);
    counts.oses = byCount(m_oses.texts, osCount, osFirst);
    counts.users = byCount(m_users.texts, userCount, userFirst);

    // Distinct users of the top apps: a second pass, now that the top apps are known, with a
    // bit per top app for every user.
    const std::size_t top = std::min(ViewCounts::topAppCount, counts.apps.size());
    counts.topAppUsers.assign(top, 0);
    if (wanted) {
        // Only the selected user is in view, and it ran every app listed.
        std::fill(counts.topAppUsers.begin(), counts.topAppUsers.end(),
                  *wanted != m_unknownUser ? 1 : 0);
    } else if (top > 0) {
        static_assert(ViewCounts::topAppCount <= 16);
        std::vector<std::int8_t> topSlot(appKeys, -1);
        for (std::size_t i = 0; i < top; ++i) {
            topSlot[m_apps.keyOfText.value(counts.apps[i].first)] = std::int8_t(i);
        }
        std::vector<std::uint16_t> appsOfUser(userKeys, 0);
        for (std::size_t i = m_dayStarts[span.firstDay]; i < m_dayStarts[span.endDay]; ++i) {
            const UsageRecord& record = m_records[m_order[i]];
            const std::int8_t slot = topSlot[m_apps.keyOfId[record.appId()]];
            if (slot < 0 || (!osPasses.empty() && !osPasses[m_oses.keyOfId[record.osId()]])) {
                continue;
            }
            appsOfUser[m_users.keyOfId[record.userId()]] |= std::uint16_t(1u << slot);
        }
        for (Key user = 0; user < userKeys; ++user) {
            if (user == m_unknownUser) {
                continue;
            }
            for (std::uint16_t bits = appsOfUser[user]; bits != 0; bits &= bits - 1) {
                ++counts.topAppUsers[std::size_t(std::countr_zero(bits))];
            }
        }
    }
    return counts;
}

PeriodTotals RecordIndex::totals(const RecordFilter& filter) const {
    const Span span = daysIn(filter.range);
    const std::vector<char> appPasses = allowed(m_apps, filter.apps);
    const std::vector<char> osPasses = allowed(m_oses, filter.oses);
    const std::optional<Key> wanted = userKey(filter.user);
    std::vector<char> seen(std::size_t(m_users.texts.size()), 0);

    PeriodTotals totals;
    for (std::size_t i = m_dayStarts[span.firstDay]; i < m_dayStarts[span.endDay]; ++i) {
        const UsageRecord& record = m_records[m_order[i]];
        if (!appPasses.empty() && !appPasses[m_apps.keyOfId[record.appId()]]) {
            continue;
        }
        if (!osPasses.empty() && !osPasses[m_oses.keyOfId[record.osId()]]) {
            continue;
        }
        const Key user = m_users.keyOfId[record.userId()];
        if (wanted && user != *wanted) {
            continue;
        }
        ++totals.runs;
        seen[user] = 1;
    }
    for (Key user = 0; user < seen.size(); ++user) {
        totals.activeUsers += seen[user] != 0 && user != m_unknownUser ? 1 : 0;
    }
    return totals;
}

} // namespace tallyscope
