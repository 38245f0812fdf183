#include "data/aggregates/record_index.h"

#include "data/records/string_pool.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

namespace tallyscope {

namespace {

constexpr std::uint32_t noKey = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t noPosition = std::numeric_limits<std::uint32_t>::max();
// Below this many records in view a second thread costs more than it saves.
constexpr std::size_t minRecordsToShare = std::size_t(1) << 18;
// 32 MB: the bits of every user and app in one count, beyond which a second pass is cheaper.
constexpr std::size_t maxAppsOfUsersWords = std::size_t(1) << 22;

// The user key of blank and "--" names: nobody in particular, never an active user.
constexpr QStringView unknownUserKey = u"unknown";

// Gives `id` a key number, merging ids whose keys are equal: the first time an id is seen.
[[gnu::noinline]] void assignNewKey(std::vector<std::uint32_t>& keyOfId, QStringList& texts,
                                    QHash<QString, std::uint32_t>& keyOfText, StringId id,
                                    const DimensionInfo& info) {
    if (id >= keyOfId.size()) {
        keyOfId.resize(std::size_t(id) + 1, noKey);
    }
    if (keyOfId[id] != noKey) {
        return;
    }
    QString text = info.keyOf(info.textOf(id));
    auto found = keyOfText.constFind(text);
    if (found == keyOfText.cend()) {
        found = keyOfText.insert(text, std::uint32_t(texts.size()));
        texts.push_back(std::move(text));
    }
    keyOfId[id] = *found;
}

// The keys with runs, by count descending, ties by the position where each key first ran:
// the order a stable sort by count gives over the records in their list order.
TextCounts byCount(const QStringList& texts, const std::vector<std::uint32_t>& runs,
                   const std::vector<std::uint32_t>& first) {
    std::vector<std::uint32_t> keys;
    for (std::uint32_t key = 0; key < runs.size(); ++key) {
        if (runs[key] > 0) {
            keys.push_back(key);
        }
    }
    std::sort(keys.begin(), keys.end(), [&](std::uint32_t a, std::uint32_t b) {
        return runs[a] != runs[b] ? runs[a] > runs[b] : first[a] < first[b];
    });
    TextCounts result;
    result.reserve(keys.size());
    for (const std::uint32_t key : keys) {
        result.emplace_back(texts[qsizetype(key)], qint64(runs[key]));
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

// Puts the positions of each day, ascending as they come, in time order; a stable sort keeps
// equal times by position. Days are sorted in parts on the pool: at millions of runs of a few
// thousand a day this is a large share of making the index.
void sortDaysByTime(std::span<const UsageRecord> records, std::span<std::uint32_t> order,
                    const std::vector<std::size_t>& dayStarts) {
    const std::size_t days = dayStarts.size() - 1;
    // Parts of about this many runs, whole days each, so that both cores share the work.
    const std::size_t partRuns =
        std::max<std::size_t>(order.size() / (8 * std::size_t(QThread::idealThreadCount())), 1);
    std::vector<std::pair<std::size_t, std::size_t>> parts; // [first day, end day)
    for (std::size_t first = 0; first < days;) {
        std::size_t end = first + 1;
        while (end < days && dayStarts[end] - dayStarts[first] < partRuns) {
            ++end;
        }
        parts.emplace_back(first, end);
        first = end;
    }
    const UsageRecord* const list = records.data();
    const auto earlier = [list](std::uint32_t a, std::uint32_t b) {
        return list[a].timestamp().micros() < list[b].timestamp().micros();
    };
    QtConcurrent::blockingMap(parts, [&](const std::pair<std::size_t, std::size_t>& part) {
        for (std::size_t d = part.first; d < part.second; ++d) {
            const auto begin = order.begin() + std::ptrdiff_t(dayStarts[d]);
            const auto end = order.begin() + std::ptrdiff_t(dayStarts[d + 1]);
            // Records mostly come in time order, so a day rarely needs sorting.
            if (!std::is_sorted(begin, end, earlier)) {
                std::stable_sort(begin, end, earlier);
            }
        }
    });
}

} // namespace

RecordIndex::RecordIndex(std::span<const UsageRecord> records)
    : m_records(records) {
    if (records.size() >= noPosition) {
        throw std::length_error("RecordIndex: too many records (" + std::to_string(records.size()) +
                                ")");
    }
    for (const DimensionInfo& info : dimensions) {
        m_keys[info.dimension].keyOfId.assign(info.texts().size(), noKey);
    }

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
    // Records mostly come in time order: the day of the record before answers without a division.
    std::int64_t dayBegin = 1;
    std::int64_t dayEnd = 0;
    std::int64_t day = 0;
    const auto dayOfRecord = [&](const UsageRecord& record) {
        const std::int64_t micros = record.timestamp().micros();
        if (micros < dayBegin || micros >= dayEnd) [[unlikely]] {
            day = dayOf(record.timestamp());
            std::int64_t begin = 0;
            std::int64_t end = 0;
            // At the ends of the range a day is simply worked out again for every record.
            const bool beyond = __builtin_mul_overflow(day, Timestamp::microsPerDay, &begin) ||
                                __builtin_add_overflow(begin, Timestamp::microsPerDay, &end);
            dayBegin = beyond ? 1 : begin;
            dayEnd = beyond ? 0 : end;
        }
        return day;
    };
    for (const UsageRecord& record : records) {
        ++perDay[slotOf(dayOfRecord(record))];
        forEachDimension([&](auto d) {
            KeyMap& keys = m_keys.values[d];
            const StringId id = dimensions[d].idOf(record);
            if (id >= keys.keyOfId.size() || keys.keyOfId[id] == noKey) [[unlikely]] {
                assignNewKey(keys.keyOfId, keys.texts, keys.keyOfText, id, dimensions[d]);
            }
        });
    }
    const KeyMap& users = m_keys[Dimension::user];
    const auto unknown = users.keyOfText.constFind(unknownUserKey.toString());
    if (unknown != users.keyOfText.cend()) {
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
        const std::int64_t recordDay = dayOfRecord(records[p]);
        if (lastSlot == noPosition || recordDay != lastDay) {
            lastDay = recordDay;
            lastSlot = slotOfDay.at(recordDay);
        }
        m_order[next[lastSlot]++] = Position(p);
    }
    m_monthOfDay.resize(m_days.size());
    std::int64_t lastMonth = std::numeric_limits<std::int64_t>::min();
    for (std::size_t d = 0; d < m_days.size(); ++d) {
        std::int64_t year = 0;
        int month = 0;
        int dayOfMonth = 0;
        civilFromDays(m_days[d], year, month, dayOfMonth);
        if (year * 12 + month != lastMonth) {
            lastMonth = year * 12 + month;
            m_monthDays.push_back(d);
        }
        m_monthOfDay[d] = std::uint32_t(m_monthDays.size() - 1);
    }
    m_monthDays.push_back(m_days.size());
    std::vector<std::size_t> monthStarts;
    monthStarts.reserve(m_monthDays.size());
    for (const std::size_t d : m_monthDays) {
        monthStarts.push_back(m_dayStarts[d]);
    }
    MonthCells::Keys keys;
    for (std::size_t d = 0; d < dimensionCount; ++d) {
        keys.ofId.values[d] = m_keys.values[d].keyOfId.data();
        keys.count.values[d] = std::size_t(m_keys.values[d].texts.size());
    }
    // Before the days are sorted: a cell is the same whatever the order within its month, and
    // positions ascending within each day read the records in the order they lie in memory.
    m_cells = MonthCells(records, m_order, monthStarts, keys);
    sortDaysByTime(m_records, m_order, m_dayStarts);
}

std::size_t RecordIndex::bytes() const {
    std::size_t total = m_order.capacity() * sizeof(Position) + m_cells.bytes();
    for (const KeyMap& keys : m_keys) {
        total += keys.keyOfId.capacity() * sizeof(Key);
    }
    return total;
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

RecordIndex::Plan RecordIndex::planOf(Span span, bool everyDay) const {
    Plan plan;
    if (span.firstDay >= span.endDay) {
        return plan;
    }
    if (everyDay) {
        plan.days.push_back(span);
        return plan;
    }
    const auto addDays = [&plan](std::size_t first, std::size_t end) {
        if (!plan.days.empty() && plan.days.back().endDay == first) {
            plan.days.back().endDay = end;
        } else {
            plan.days.push_back({first, end});
        }
    };
    for (std::size_t m = m_monthOfDay[span.firstDay]; m <= m_monthOfDay[span.endDay - 1]; ++m) {
        const std::size_t first = std::max(m_monthDays[m], span.firstDay);
        const std::size_t end = std::min(m_monthDays[m + 1], span.endDay);
        if (first == m_monthDays[m] && end == m_monthDays[m + 1] && m_cells.has(m)) {
            plan.cellMonths.push_back(m);
        } else {
            addDays(first, end);
        }
    }
    return plan;
}

// Per-query work, kept apart from the index so that queries share nothing.
struct RecordIndex::Tally {
    // Runs per dimension and key of the records in view; for the selectable dimension, of the
    // records that pass every filter but the selection (what the user list shows).
    PerDimension<std::vector<std::uint32_t>> runs;
    // The first record position of each key counted; noPosition for the others.
    PerDimension<std::vector<Position>> first;
    // For every user a row of bits, one per app key, set for each app the user ran in view;
    // empty when the rows would take too much memory.
    std::size_t wordsPerUser = 0;
    std::vector<std::uint64_t> appsOfUsers;
    std::vector<qint64> dayRuns;   // per day of the index, of the days read
    std::vector<qint64> monthRuns; // per month of the index, of the cells read
    qint64 total = 0;
};

RecordIndex::Passes RecordIndex::passesOf(const RecordFilter& filter) const {
    Passes passes;
    for (const DimensionInfo& info : dimensions) {
        const KeyMap& keys = m_keys[info.dimension];
        const QStringList& wanted = filter.keys[info.dimension];
        std::vector<std::uint8_t>& pass = passes.keys[info.dimension];
        pass.assign(std::size_t(keys.texts.size()), wanted.isEmpty() ? 0b11 : 0);
        for (const QString& key : wanted) {
            const auto found = keys.keyOfText.constFind(key);
            if (found != keys.keyOfText.cend()) {
                pass[*found] = 0b11;
            }
        }
        passes.noKeys = passes.noKeys && wanted.isEmpty();
        if (info.selectable && filter.user) {
            // A user without records still selects: nothing is in view.
            const auto selected = keys.keyOfText.constFind(*filter.user);
            for (Key key = 0; key < pass.size(); ++key) {
                const bool isSelected = selected != keys.keyOfText.cend() && *selected == key;
                pass[key] &= isSelected ? 0b11 : 0b01;
            }
        }
    }
    return passes;
}

// One branch-free pass: a filter that lets about half the records through would mispredict a
// branch on every other record. Raw pointers, so that the stores do not reload the vectors.
template <bool keepAppsOfUsers>
void RecordIndex::countRuns(Span span, const Passes& passes, Tally& tally, qint64* dayRuns) const {
    constexpr std::size_t app = std::size_t(Dimension::app);
    constexpr std::size_t user = std::size_t(Dimension::user);
    const UsageRecord* const records = m_records.data();
    const Position* const order = m_order.data();
    std::array<const Key*, dimensionCount> keyOf{};
    std::array<const std::uint8_t*, dimensionCount> pass{};
    std::array<std::uint32_t*, dimensionCount> runsOf{};
    std::array<Position*, dimensionCount> firstOf{};
    for (std::size_t d = 0; d < dimensionCount; ++d) {
        keyOf[d] = m_keys.values[d].keyOfId.data();
        pass[d] = passes.keys.values[d].data();
        runsOf[d] = tally.runs.values[d].data();
        firstOf[d] = tally.first.values[d].data();
    }
    std::uint64_t* const appsOfUsers = tally.appsOfUsers.data();
    const std::size_t wordsPerUser = tally.wordsPerUser;
    for (std::size_t d = span.firstDay; d < span.endDay; ++d) {
        std::uint32_t runs = 0;
        for (std::size_t i = m_dayStarts[d]; i < m_dayStarts[d + 1]; ++i) {
            const Position p = order[i];
            const UsageRecord& record = records[p];
            std::array<Key, dimensionCount> key{};
            std::uint32_t passed = 0b11;
            forEachDimension([&](auto dim) {
                key[dim] = keyOf[dim][dimensions[dim].idOf(record)];
                passed &= pass[dim][key[dim]];
            });
            const std::uint32_t listed = passed & 1;
            const std::uint32_t inView = passed >> 1;
            // A day's records run in time order, not in list order: the first is a minimum.
            forEachDimension([&](auto dim) {
                const std::uint32_t counted = dimensions[dim].selectable ? listed : inView;
                runsOf[dim][key[dim]] += counted;
                Position& first = firstOf[dim][key[dim]];
                first = std::min(first, counted != 0 ? p : noPosition);
            });
            if constexpr (keepAppsOfUsers) {
                appsOfUsers[key[user] * wordsPerUser + key[app] / 64] |= std::uint64_t(inView)
                                                                         << (key[app] % 64);
            }
            runs += inView;
        }
        dayRuns[d - span.firstDay] = runs;
        tally.total += runs;
    }
}

void RecordIndex::countRuns(Span span, const Passes& passes, Tally& tally) const {
    const auto countPart = [&](Span part, Tally& into) {
        qint64* const dayRuns = tally.dayRuns.data() + part.firstDay;
        if (into.wordsPerUser > 0) {
            countRuns<true>(part, passes, into, dayRuns);
        } else {
            countRuns<false>(part, passes, into, dayRuns);
        }
    };
    const std::size_t records = m_dayStarts[span.endDay] - m_dayStarts[span.firstDay];
    if (records < minRecordsToShare || QThread::idealThreadCount() < 2) {
        countPart(span, tally);
        return;
    }
    // The later half of the records on the pool, into a tally of its own. Waiting for it runs it
    // here if the pool had no thread free.
    const std::size_t half = m_dayStarts[span.firstDay] + records / 2;
    const std::size_t middle =
        std::size_t(std::upper_bound(m_dayStarts.begin() + std::ptrdiff_t(span.firstDay),
                                     m_dayStarts.begin() + std::ptrdiff_t(span.endDay), half) -
                    m_dayStarts.begin());
    Tally later;
    for (std::size_t d = 0; d < dimensionCount; ++d) {
        later.runs.values[d].assign(tally.runs.values[d].size(), 0);
        later.first.values[d].assign(tally.first.values[d].size(), noPosition);
    }
    later.wordsPerUser = tally.wordsPerUser;
    later.appsOfUsers.assign(tally.appsOfUsers.size(), 0);
    QFuture<void> helper = QtConcurrent::run([&] { countPart(Span{middle, span.endDay}, later); });
    countPart(Span{span.firstDay, middle}, tally);
    helper.waitForFinished();
    const auto add = [](auto& into, const auto& from, auto combine) {
        for (std::size_t i = 0; i < into.size(); ++i) {
            into[i] = combine(into[i], from[i]);
        }
    };
    for (std::size_t d = 0; d < dimensionCount; ++d) {
        add(tally.runs.values[d], later.runs.values[d], std::plus<>());
        add(tally.first.values[d], later.first.values[d],
            [](Position a, Position b) { return std::min(a, b); });
    }
    add(tally.appsOfUsers, later.appsOfUsers, std::bit_or<>());
    tally.total += later.total;
}

void RecordIndex::countCells(const Plan& plan, const Passes& passes, Tally& tally) const {
    constexpr std::size_t app = std::size_t(Dimension::app);
    constexpr std::size_t user = std::size_t(Dimension::user);
    std::array<const std::uint8_t*, dimensionCount> pass{};
    std::array<std::uint32_t*, dimensionCount> runsOf{};
    std::array<Position*, dimensionCount> firstOf{};
    for (std::size_t d = 0; d < dimensionCount; ++d) {
        pass[d] = passes.keys.values[d].data();
        runsOf[d] = tally.runs.values[d].data();
        firstOf[d] = tally.first.values[d].data();
    }
    std::uint64_t* const appsOfUsers = tally.appsOfUsers.data();
    const std::size_t wordsPerUser = tally.wordsPerUser;
    for (const std::size_t month : plan.cellMonths) {
        qint64 runs = 0;
        for (const MonthCells::Cell& cell : m_cells.of(month)) {
            std::uint32_t passed = 0b11;
            forEachDimension([&](auto dim) { passed &= pass[dim][cell.keys.values[dim]]; });
            const std::uint32_t listed = passed & 1;
            const std::uint32_t inView = passed >> 1;
            forEachDimension([&](auto dim) {
                const std::uint32_t counted = dimensions[dim].selectable ? listed : inView;
                const Key key = cell.keys.values[dim];
                runsOf[dim][key] += cell.runs * counted;
                firstOf[dim][key] =
                    std::min(firstOf[dim][key], counted != 0 ? cell.first : noPosition);
            });
            if (wordsPerUser > 0) {
                const Key a = cell.keys.values[app];
                appsOfUsers[cell.keys.values[user] * wordsPerUser + a / 64] |= std::uint64_t(inView)
                                                                               << (a % 64);
            }
            runs += qint64(cell.runs) * inView;
        }
        tally.monthRuns[month] = runs;
        tally.total += runs;
    }
}

std::vector<qint64> RecordIndex::usersOfTopApps(const Plan& plan, const Passes& passes,
                                                const Tally& tally, const TextCounts& apps) const {
    const KeyMap& appKeys = m_keys[Dimension::app];
    const std::size_t top = std::min(ViewCounts::topAppCount, apps.size());
    std::vector<qint64> users(top, 0);
    const std::size_t userKeys = tally.runs[Dimension::user].size();
    const auto countUnlessUnknown = [&](Key user, auto ran) {
        if (user == m_unknownUser) {
            return;
        }
        for (std::size_t i = 0; i < top; ++i) {
            users[i] += ran(i) ? 1 : 0;
        }
    };
    if (tally.wordsPerUser > 0) {
        std::vector<Key> topKeys;
        for (std::size_t i = 0; i < top; ++i) {
            topKeys.push_back(appKeys.keyOfText.value(apps[i].first));
        }
        for (Key user = 0; user < userKeys; ++user) {
            const std::uint64_t* row = tally.appsOfUsers.data() + user * tally.wordsPerUser;
            countUnlessUnknown(user, [&](std::size_t i) {
                return (row[topKeys[i] / 64] >> (topKeys[i] % 64) & 1) != 0;
            });
        }
        return users;
    }

    // Without the rows: a second pass, now that the top apps are known, with a bit per top app.
    static_assert(ViewCounts::topAppCount <= 16);
    std::vector<std::int8_t> topSlot(tally.runs[Dimension::app].size(), -1);
    for (std::size_t i = 0; i < top; ++i) {
        topSlot[appKeys.keyOfText.value(apps[i].first)] = std::int8_t(i);
    }
    std::vector<std::uint16_t> topAppsOfUser(userKeys, 0);
    const auto note = [&](const auto& key, std::uint32_t passed) {
        const std::int8_t slot = topSlot[key[std::size_t(Dimension::app)]];
        if (slot >= 0 && (passed >> 1) != 0) {
            topAppsOfUser[key[std::size_t(Dimension::user)]] |= std::uint16_t(1u << slot);
        }
    };
    for (const Span& span : plan.days) {
        for (std::size_t i = m_dayStarts[span.firstDay]; i < m_dayStarts[span.endDay]; ++i) {
            const UsageRecord& record = m_records[m_order[i]];
            std::array<Key, dimensionCount> key{};
            std::uint32_t passed = 0b11;
            forEachDimension([&](auto dim) {
                key[dim] = m_keys.values[dim].keyOfId[dimensions[dim].idOf(record)];
                passed &= passes.keys.values[dim][key[dim]];
            });
            note(key, passed);
        }
    }
    for (const std::size_t month : plan.cellMonths) {
        for (const MonthCells::Cell& cell : m_cells.of(month)) {
            std::uint32_t passed = 0b11;
            forEachDimension(
                [&](auto dim) { passed &= passes.keys.values[dim][cell.keys.values[dim]]; });
            note(cell.keys.values, passed);
        }
    }
    for (Key user = 0; user < userKeys; ++user) {
        countUnlessUnknown(user,
                           [&](std::size_t i) { return (topAppsOfUser[user] >> i & 1) != 0; });
    }
    return users;
}

ViewCounts RecordIndex::count(const RecordFilter& filter) const {
    const Span span = daysIn(filter.range);
    const Passes passes = passesOf(filter);
    const TimeUnit timeUnit = timeUnitFor(filter.range);
    const Plan plan = planOf(span, timeUnit == TimeUnit::day);
    const std::size_t appKeys = std::size_t(m_keys[Dimension::app].texts.size());
    const std::size_t userKeys = std::size_t(m_keys[Dimension::user].texts.size());

    Tally tally;
    for (const DimensionInfo& info : dimensions) {
        const std::size_t keys = std::size_t(m_keys[info.dimension].texts.size());
        tally.runs[info.dimension].assign(keys, 0);
        tally.first[info.dimension].assign(keys, noPosition);
    }
    tally.dayRuns.assign(m_days.size(), 0);
    tally.monthRuns.assign(m_monthDays.size() - 1, 0);
    // A bit per user and app spares a second pass for the users of the top apps, unless
    // there are so many of both that the rows would outweigh that pass.
    const std::size_t wordsPerUser = (appKeys + 63) / 64;
    if (userKeys * wordsPerUser <= maxAppsOfUsersWords) {
        tally.wordsPerUser = wordsPerUser;
        tally.appsOfUsers.assign(userKeys * wordsPerUser, 0);
    }
    for (const Span& days : plan.days) {
        countRuns(days, passes, tally);
    }
    countCells(plan, passes, tally);
    // The days read add to their months.
    for (const Span& days : plan.days) {
        for (std::size_t d = days.firstDay; d < days.endDay; ++d) {
            tally.monthRuns[m_monthOfDay[d]] += tally.dayRuns[d];
        }
    }

    ViewCounts counts;
    counts.total = tally.total;
    if (filter.user) {
        counts.activeUsers = counts.total > 0 && *filter.user != unknownUserKey ? 1 : 0;
    } else {
        // Without a selection, the users counted are those in view.
        const std::vector<std::uint32_t>& userRuns = tally.runs[Dimension::user];
        for (Key user = 0; user < userKeys; ++user) {
            counts.activeUsers += userRuns[user] > 0 && user != m_unknownUser ? 1 : 0;
        }
    }

    // Years and months roll up from the months, which are ascending.
    const std::size_t firstMonth = span.firstDay < span.endDay ? m_monthOfDay[span.firstDay] : 0;
    const std::size_t endMonth =
        span.firstDay < span.endDay ? m_monthOfDay[span.endDay - 1] + 1 : 0;
    const auto monthStart = [this](std::size_t month) { return m_days[m_monthDays[month]]; };
    for (std::size_t m = firstMonth; m < endMonth; ++m) {
        const qint64 runs = tally.monthRuns[m];
        if (runs == 0) {
            continue;
        }
        std::int64_t year = 0;
        int month = 0;
        int dayOfMonth = 0;
        civilFromDays(monthStart(m), year, month, dayOfMonth);
        if (counts.years.empty() || counts.years.back().first != year) {
            counts.years.emplace_back(year, 0);
        }
        counts.years.back().second += runs;
    }
    counts.timeUnit = timeUnit;
    if (!filter.range) {
        for (std::size_t m = firstMonth; m < endMonth; ++m) {
            if (tally.monthRuns[m] != 0) {
                counts.timeline.emplace_back(monthKey(monthStart(m)), tally.monthRuns[m]);
            }
        }
        // The key text's order, as countByYearMonth gives: the same as time for years 0..9999.
        std::stable_sort(counts.timeline.begin(), counts.timeline.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    } else if (timeUnit == TimeUnit::day) {
        std::size_t d = span.firstDay;
        for (std::int64_t day = filter.range->first; day <= filter.range->last; ++day) {
            const qint64 runs = d < span.endDay && m_days[d] == day ? tally.dayRuns[d++] : 0;
            counts.timeline.emplace_back(dayKey(day), runs);
            if (day == std::numeric_limits<std::int64_t>::max()) {
                break;
            }
        }
    } else {
        std::size_t m = firstMonth;
        for (std::int64_t day = filter.range->first; day <= filter.range->last;) {
            const std::int64_t end = std::min(lastDayOfMonth(day), filter.range->last);
            QString key = monthKey(day);
            const bool ran = m < endMonth && monthStart(m) <= end;
            counts.timeline.emplace_back(std::move(key), ran ? tally.monthRuns[m++] : 0);
            if (end == std::numeric_limits<std::int64_t>::max()) {
                break;
            }
            day = end + 1;
        }
    }

    for (const DimensionInfo& info : dimensions) {
        counts.byDimension[info.dimension] = byCount(
            m_keys[info.dimension].texts, tally.runs[info.dimension], tally.first[info.dimension]);
    }
    counts.topAppUsers = usersOfTopApps(plan, passes, tally, counts.byDimension[Dimension::app]);
    return counts;
}

PeriodTotals RecordIndex::totals(const RecordFilter& filter) const {
    const Plan plan = planOf(daysIn(filter.range), false);
    const Passes passes = passesOf(filter);
    constexpr std::size_t user = std::size_t(Dimension::user);
    std::vector<std::uint8_t> seen(std::size_t(m_keys[Dimension::user].texts.size()), 0);

    const UsageRecord* const records = m_records.data();
    const Position* const order = m_order.data();
    std::array<const Key*, dimensionCount> keyOf{};
    std::array<const std::uint8_t*, dimensionCount> pass{};
    for (std::size_t d = 0; d < dimensionCount; ++d) {
        keyOf[d] = m_keys.values[d].keyOfId.data();
        pass[d] = passes.keys.values[d].data();
    }
    std::uint8_t* const seenUser = seen.data();
    qint64 runs = 0;
    for (const Span& span : plan.days) {
        for (std::size_t i = m_dayStarts[span.firstDay]; i < m_dayStarts[span.endDay]; ++i) {
            const UsageRecord& record = records[order[i]];
            std::array<Key, dimensionCount> key{};
            std::uint32_t passed = 0b11;
            forEachDimension([&](auto dim) {
                key[dim] = keyOf[dim][dimensions[dim].idOf(record)];
                passed &= pass[dim][key[dim]];
            });
            const std::uint8_t inView = std::uint8_t(passed >> 1);
            seenUser[key[user]] |= inView;
            runs += inView;
        }
    }
    for (const std::size_t month : plan.cellMonths) {
        for (const MonthCells::Cell& cell : m_cells.of(month)) {
            std::uint32_t passed = 0b11;
            forEachDimension([&](auto dim) { passed &= pass[dim][cell.keys.values[dim]]; });
            const std::uint8_t inView = std::uint8_t(passed >> 1);
            seenUser[cell.keys.values[user]] |= inView;
            runs += qint64(cell.runs) * inView;
        }
    }
    PeriodTotals totals;
    totals.runs = runs;
    for (Key u = 0; u < seen.size(); ++u) {
        totals.activeUsers += seen[u] != 0 && u != m_unknownUser ? 1 : 0;
    }
    return totals;
}

RunPositions RecordIndex::runs(const RecordFilter& filter, const RunOrder& order) const {
    const Span span = daysIn(filter.range);
    const std::span<const Position> inSpan = std::span(m_order).subspan(
        m_dayStarts[span.firstDay], m_dayStarts[span.endDay] - m_dayStarts[span.firstDay]);
    const Passes passes = passesOf(filter);
    const bool everyRun = passes.noKeys && !filter.user;
    if (!order.key && everyRun) {
        return RunPositions::borrowed(inSpan, order.descending);
    }

    const UsageRecord* const records = m_records.data();
    std::array<const Key*, dimensionCount> keyOf{};
    std::array<const std::uint8_t*, dimensionCount> pass{};
    for (std::size_t d = 0; d < dimensionCount; ++d) {
        keyOf[d] = m_keys.values[d].keyOfId.data();
        pass[d] = passes.keys.values[d].data();
    }
    // Each dimension's key of the record at p, and whether the record is in view.
    const auto read = [&](Position p, std::array<Key, dimensionCount>& key) {
        const UsageRecord& record = records[p];
        std::uint32_t passed = 0b11;
        forEachDimension([&](auto dim) {
            key[dim] = keyOf[dim][dimensions[dim].idOf(record)];
            passed &= pass[dim][key[dim]];
        });
        return passed >> 1;
    };

    if (!order.key) {
        // Branch-free: a filter that keeps about half the runs would mispredict every other one.
        PositionList kept(inSpan.size());
        std::size_t count = 0;
        std::array<Key, dimensionCount> key{};
        for (const Position p : inSpan) {
            kept[count] = p;
            count += read(p, key);
        }
        kept.resize(count);
        if (count < kept.capacity() / 2) {
            kept = PositionList(kept.begin(), kept.end());
        }
        return RunPositions::owned(std::move(kept), order.descending);
    }

    // Ranks of the dimension's keys, which are distinct texts.
    const std::size_t sortBy = std::size_t(*order.key);
    const QStringList& texts = m_keys.values[sortBy].texts;
    std::vector<std::uint32_t> rankOf = runKeyRanks(texts);
    if (order.descending) {
        for (std::uint32_t& rank : rankOf) {
            rank = std::uint32_t(rankOf.size() - 1) - rank;
        }
    }

    // A counting sort by rank: count the runs of each rank, then place them, walking the time
    // order backwards so that runs of one key come newest first.
    std::vector<std::size_t> starts(rankOf.size() + 1, 0);
    std::array<Key, dimensionCount> key{};
    for (const Position p : inSpan) {
        const std::uint32_t inView = read(p, key);
        starts[rankOf[key[sortBy]] + 1] += inView;
    }
    for (std::size_t r = 1; r < starts.size(); ++r) {
        starts[r] += starts[r - 1];
    }
    PositionList sorted(starts.back());
    for (std::size_t i = inSpan.size(); i-- > 0;) {
        const Position p = inSpan[i];
        if (read(p, key) != 0) {
            sorted[starts[rankOf[key[sortBy]]]++] = p;
        }
    }
    return RunPositions::owned(std::move(sorted), false);
}

} // namespace tallyscope
