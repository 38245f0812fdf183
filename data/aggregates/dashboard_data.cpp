#include "data/aggregates/dashboard_data.h"

#include "data/records/string_pool.h"
#include "data/records/timestamp.h"

#include <QFuture>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace tallyscope {

namespace {

constexpr std::int64_t microsPerDay = Timestamp::microsPerDay;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) noexcept {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Saturates: a month at either end of the micros range reaches beyond it, and every
// representable micros value inside the month must still fall into the month's range.
std::int64_t startOfDay(std::int64_t day) noexcept {
    std::int64_t micros = 0;
    if (__builtin_mul_overflow(day, microsPerDay, &micros)) {
        return day < 0 ? std::numeric_limits<std::int64_t>::min()
                       : std::numeric_limits<std::int64_t>::max();
    }
    return micros;
}

// The distinct ids of one record field in first-appearance order, with their counts.
struct IdTally {
    std::vector<StringId> ids;
    std::vector<qint64> counts;
};

IdTally tallyIds(std::span<const UsageRecord> records, const DimensionInfo& dimension) {
    // Dense per-id counters: ids are small and packed, so an array beats any hash.
    std::vector<qint64> perId(dimension.texts().size(), 0);
    IdTally tally;
    for (const UsageRecord& record : records) {
        const StringId id = dimension.idOf(record);
        if (id >= perId.size()) [[unlikely]] {
            perId.resize(std::size_t(id) + 1, 0);
        }
        if (perId[id]++ == 0) {
            tally.ids.push_back(id);
        }
    }
    tally.counts.reserve(tally.ids.size());
    for (const StringId id : tally.ids) {
        tally.counts.push_back(perId[id]);
    }
    return tally;
}

// Turns each distinct id into its key once, merges ids with equal keys (the merged key
// stands where its first id stood), then sorts by count, descending and stable.
TextCounts keyedByCount(const IdTally& tally, const DimensionInfo& dimension) {
    const StringPool& pool = dimension.texts();
    TextCounts result;
    result.reserve(tally.ids.size());
    QHash<QString, qsizetype> slotOfKey;
    slotOfKey.reserve(qsizetype(tally.ids.size()));
    for (std::size_t i = 0; i < tally.ids.size(); ++i) {
        QString key = dimension.keyOf(pool.text(tally.ids[i]));
        const auto found = slotOfKey.constFind(key);
        if (found != slotOfKey.cend()) {
            result[std::size_t(*found)].second += tally.counts[i];
        } else {
            slotOfKey.insert(key, qsizetype(result.size()));
            result.emplace_back(std::move(key), tally.counts[i]);
        }
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return result;
}

QString yearMonthKey(qint64 year, int month) {
    std::string text = std::to_string(year);
    text += '-';
    text += char('0' + month / 10);
    text += char('0' + month % 10);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

DashboardData::DashboardData(std::span<const UsageRecord> records) noexcept
    : m_records(records) {}

const DashboardData::TimeCounts& DashboardData::timeCounts() const {
    if (m_time) {
        return *m_time;
    }

    struct MonthSlot {
        qint64 year;
        int month;
        qint64 count;
    };
    std::vector<MonthSlot> monthSlots;
    std::unordered_map<qint64, std::size_t> slotOfMonth; // key: year * 12 + month - 1

    // Records are mostly chronological, so remembering the micros range of the last
    // month found spares the calendar arithmetic for nearly every record; a small
    // direct-mapped cache of days catches records in any other order. Year and month
    // only depend on the micros: they count in the timestamp's own frame either way.
    struct DayEntry {
        std::int64_t day = std::numeric_limits<std::int64_t>::min();
        std::int64_t monthBegin = 0;
        std::int64_t monthEnd = 0;
        std::size_t slot = 0;
    };
    constexpr std::size_t dayCacheSize = 2048; // a power of two: covers five years of days
    std::vector<DayEntry> dayCache(dayCacheSize);
    DayEntry current;
    current.monthBegin = 1; // an empty range: the first record misses
    for (const UsageRecord& record : m_records) {
        const std::int64_t micros = record.timestamp().micros();
        if (micros < current.monthBegin || micros >= current.monthEnd) [[unlikely]] {
            const std::int64_t day = floorDiv(micros, microsPerDay);
            DayEntry& entry = dayCache[std::size_t(day) & (dayCacheSize - 1)];
            if (entry.day != day) {
                std::int64_t year = 0;
                int month = 0;
                int dayOfMonth = 0;
                civilFromDays(day, year, month, dayOfMonth);
                entry.day = day;
                entry.monthBegin = startOfDay(day - dayOfMonth + 1);
                entry.monthEnd = startOfDay(month == 12 ? daysFromCivil(year + 1, 1, 1)
                                                        : daysFromCivil(year, month + 1, 1));
                const auto [it, inserted] =
                    slotOfMonth.try_emplace(year * 12 + month - 1, monthSlots.size());
                if (inserted) {
                    monthSlots.push_back({year, month, 0});
                }
                entry.slot = it->second;
            }
            current = entry;
        }
        ++monthSlots[current.slot].count;
    }

    auto counts = std::make_shared<TimeCounts>();
    std::unordered_map<qint64, std::size_t> slotOfYear;
    for (const MonthSlot& s : monthSlots) {
        counts->months.emplace_back(yearMonthKey(s.year, s.month), s.count);
        const auto [it, inserted] = slotOfYear.try_emplace(s.year, counts->years.size());
        if (inserted) {
            counts->years.emplace_back(s.year, 0);
        }
        counts->years[it->second].second += s.count;
    }
    std::stable_sort(counts->years.begin(), counts->years.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // QString's operator< compares UTF-16 code units, a proper prefix first.
    std::stable_sort(counts->months.begin(), counts->months.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_time = std::move(counts);
    return *m_time;
}

YearCounts DashboardData::countByYear() const {
    return timeCounts().years;
}

TextCounts DashboardData::countByYearMonth() const {
    return timeCounts().months;
}

TextCounts DashboardData::topApps(qint64 limit) const {
    if (limit < 0) {
        throw std::invalid_argument("topApps: limit must be 0 or more, got " +
                                    std::to_string(limit));
    }
    const TextCounts& apps = counted(Dimension::app);
    const auto n = std::min<std::size_t>(apps.size(), std::size_t(limit));
    return TextCounts(apps.begin(), apps.begin() + std::ptrdiff_t(n));
}

TextCounts DashboardData::countByOs() const {
    return counted(Dimension::os);
}

TextCounts DashboardData::countByUser() const {
    return counted(Dimension::user);
}

TextCounts DashboardData::countBy(Dimension dimension) const {
    return counted(dimension);
}

void DashboardData::countAll() const {
    std::vector<QFuture<void>> passes;
    for (const DimensionInfo& info : dimensions) {
        if (!m_byDimension[info.dimension]) {
            passes.push_back(QtConcurrent::run([this, &info] { counted(info.dimension); }));
        }
    }
    // The time counts here; waiting runs a pass here too if the pool has not started it. No
    // pass outlives this call, also when one fails.
    try {
        timeCounts();
    } catch (...) {
        for (QFuture<void>& pass : passes) {
            try {
                pass.waitForFinished();
            } catch (...) {
            }
        }
        throw;
    }
    for (QFuture<void>& pass : passes) {
        pass.waitForFinished();
    }
}

const TextCounts& DashboardData::counted(Dimension dimension) const {
    std::shared_ptr<const TextCounts>& counts = m_byDimension[dimension];
    if (!counts) {
        const DimensionInfo& info = infoOf(dimension);
        counts = std::make_shared<const TextCounts>(keyedByCount(tallyIds(m_records, info), info));
    }
    return *counts;
}

} // namespace tallyscope
