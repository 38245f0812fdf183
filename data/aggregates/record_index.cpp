#include "data/aggregates/record_index.h"

#include "data/records/string_pool.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unordered_map>

namespace tallyscope {

namespace {

constexpr std::uint32_t noKey = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t noPosition = std::numeric_limits<std::uint32_t>::max();
// Below this many records in view a second thread costs more than it saves.
constexpr std::size_t minRecordsToShare = std::size_t(1) << 20;
// 32 MB: the bits of every user and app in one count, beyond which a second pass is cheaper.
constexpr std::size_t maxAppsOfUsersWords = std::size_t(1) << 22;

// The user key of blank and "--" names: nobody in particular, never an active user.
constexpr QStringView unknownUserKey = u"unknown";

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

// 1 for every key with runs whose count another key shares: only these need their first
// position, and in a large view they are few. Adds their number to `tiedCount`.
std::vector<std::uint8_t> tiedKeys(const std::vector<std::uint32_t>& runs, std::size_t& tiedCount) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> byRuns; // (runs, key)
    for (std::uint32_t key = 0; key < runs.size(); ++key) {
        if (runs[key] > 0) {
            byRuns.emplace_back(runs[key], key);
        }
    }
    std::sort(byRuns.begin(), byRuns.end());
    std::vector<std::uint8_t> tied(runs.size(), 0);
    for (std::size_t i = 1; i < byRuns.size(); ++i) {
        if (byRuns[i].first == byRuns[i - 1].first) {
            tied[byRuns[i].second] = 1;
            tied[byRuns[i - 1].second] = 1;
        }
    }
    tiedCount += std::size_t(std::count(tied.begin(), tied.end(), std::uint8_t(1)));
    return tied;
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
    const auto unknown = m_users.keyOfText.constFind(unknownUserKey.toString());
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

// Per-query work, kept apart from the index so that queries share nothing.
struct RecordIndex::Tally {
    // Runs per key of the records in view; for users, of the records that pass every filter
    // but the user (what the user list shows).
    std::vector<std::uint32_t> appRuns;
    std::vector<std::uint32_t> osRuns;
    std::vector<std::uint32_t> userRuns;
    // The first record position of each tied key; noPosition for the others.
    std::vector<Position> appFirst;
    std::vector<Position> osFirst;
    std::vector<Position> userFirst;
    // For every user a row of bits, one per app key, set for each app the user ran in view;
    // empty when the rows would take too much memory.
    std::size_t wordsPerUser = 0;
    std::vector<std::uint64_t> appsOfUsers;
    std::vector<qint64> dayRuns; // per day of the span
    qint64 total = 0;
};

RecordIndex::Passes RecordIndex::passesOf(const RecordFilter& filter) const {
    const auto passes = [](const KeyMap& keys, const QStringList& values) {
        std::vector<std::uint8_t> pass(std::size_t(keys.texts.size()), values.isEmpty() ? 1 : 0);
        for (const QString& value : values) {
            const auto found = keys.keyOfText.constFind(value);
            if (found != keys.keyOfText.cend()) {
                pass[*found] = 1;
            }
        }
        return pass;
    };
    // A user without records still filters: nothing passes.
    return Passes{passes(m_apps, filter.apps), passes(m_oses, filter.oses),
                  passes(m_users, filter.user ? QStringList{*filter.user} : QStringList{}),
                  filter.apps.isEmpty() && filter.oses.isEmpty()};
}

// One branch-free pass: a filter that lets about half the records through would mispredict a
// branch on every other record. Raw pointers, so that the stores do not reload the vectors.
template <bool keepAppsOfUsers>
void RecordIndex::countRuns(Span span, const Passes& passes, Tally& tally, qint64* dayRuns) const {
    const UsageRecord* const records = m_records.data();
    const Position* const order = m_order.data();
    const Key* const appOf = m_apps.keyOfId.data();
    const Key* const osOf = m_oses.keyOfId.data();
    const Key* const userOf = m_users.keyOfId.data();
    const std::uint8_t* const appPass = passes.apps.data();
    const std::uint8_t* const osPass = passes.oses.data();
    const std::uint8_t* const userPass = passes.users.data();
    std::uint32_t* const appRuns = tally.appRuns.data();
    std::uint32_t* const osRuns = tally.osRuns.data();
    std::uint32_t* const userRuns = tally.userRuns.data();
    std::uint64_t* const appsOfUsers = tally.appsOfUsers.data();
    const std::size_t wordsPerUser = tally.wordsPerUser;
    for (std::size_t d = span.firstDay; d < span.endDay; ++d) {
        std::uint32_t runs = 0;
        for (std::size_t i = m_dayStarts[d]; i < m_dayStarts[d + 1]; ++i) {
            const UsageRecord& record = records[order[i]];
            const Key app = appOf[record.appId()];
            const Key os = osOf[record.osId()];
            const Key user = userOf[record.userId()];
            const std::uint32_t listed = appPass[app] & osPass[os];
            const std::uint32_t inView = listed & userPass[user];
            userRuns[user] += listed;
            appRuns[app] += inView;
            osRuns[os] += inView;
            if constexpr (keepAppsOfUsers) {
                appsOfUsers[user * wordsPerUser + app / 64] |= std::uint64_t(inView) << (app % 64);
            }
            runs += inView;
        }
        dayRuns[d - span.firstDay] = runs;
        tally.total += runs;
    }
}

void RecordIndex::countRuns(Span span, const Passes& passes, Tally& tally) const {
    const auto countPart = [&](Span part, Tally& into) {
        qint64* const dayRuns = tally.dayRuns.data() + (part.firstDay - span.firstDay);
        if (into.wordsPerUser > 0) {
            countRuns<true>(part, passes, into, dayRuns);
        } else {
            countRuns<false>(part, passes, into, dayRuns);
        }
    };
    const std::size_t records = m_dayStarts[span.endDay] - m_dayStarts[span.firstDay];
    if (records < minRecordsToShare || std::thread::hardware_concurrency() < 2) {
        countPart(span, tally);
        return;
    }
    // The later half of the records on a second core, into a tally of its own.
    const std::size_t half = m_dayStarts[span.firstDay] + records / 2;
    const std::size_t middle =
        std::size_t(std::upper_bound(m_dayStarts.begin() + std::ptrdiff_t(span.firstDay),
                                     m_dayStarts.begin() + std::ptrdiff_t(span.endDay), half) -
                    m_dayStarts.begin());
    Tally later;
    later.appRuns.assign(tally.appRuns.size(), 0);
    later.osRuns.assign(tally.osRuns.size(), 0);
    later.userRuns.assign(tally.userRuns.size(), 0);
    later.wordsPerUser = tally.wordsPerUser;
    later.appsOfUsers.assign(tally.appsOfUsers.size(), 0);
    std::thread helper;
    try {
        helper = std::thread([&] { countPart(Span{middle, span.endDay}, later); });
    } catch (const std::system_error&) {
        // No thread to be had: the same count, on this one.
        countPart(span, tally);
        return;
    }
    countPart(Span{span.firstDay, middle}, tally);
    helper.join();
    const auto add = [](auto& into, const auto& from, auto combine) {
        for (std::size_t i = 0; i < into.size(); ++i) {
            into[i] = combine(into[i], from[i]);
        }
    };
    add(tally.appRuns, later.appRuns, std::plus<>());
    add(tally.osRuns, later.osRuns, std::plus<>());
    add(tally.userRuns, later.userRuns, std::plus<>());
    add(tally.appsOfUsers, later.appsOfUsers, std::bit_or<>());
    tally.total += later.total;
}

void RecordIndex::findFirstPositions(Span span, const Passes& passes, Tally& tally) const {
    std::size_t unfound = 0;
    const std::vector<std::uint8_t> appTied = tiedKeys(tally.appRuns, unfound);
    const std::vector<std::uint8_t> osTied = tiedKeys(tally.osRuns, unfound);
    // Mostly only users tie; without an app or os filter their pass reads the users alone.
    const bool usersOnly = unfound == 0 && passes.everyAppAndOs;
    const std::vector<std::uint8_t> userTied = tiedKeys(tally.userRuns, unfound);
    tally.appFirst.assign(tally.appRuns.size(), noPosition);
    tally.osFirst.assign(tally.osRuns.size(), noPosition);
    tally.userFirst.assign(tally.userRuns.size(), noPosition);
    if (unfound == 0) {
        return;
    }
    // The days run in time order, not in list order, so a first position is a minimum. The
    // pass ends once every tied key has been seen and no later day holds an earlier record;
    // within a day the positions ascend, so a day's first one is its smallest.
    std::vector<Position> earliestFrom(span.endDay - span.firstDay + 1, noPosition);
    for (std::size_t d = span.endDay; d-- > span.firstDay;) {
        earliestFrom[d - span.firstDay] =
            std::min(m_order[m_dayStarts[d]], earliestFrom[d + 1 - span.firstDay]);
    }
    const UsageRecord* const records = m_records.data();
    const Position* const order = m_order.data();
    const Key* const appOf = m_apps.keyOfId.data();
    const Key* const osOf = m_oses.keyOfId.data();
    const Key* const userOf = m_users.keyOfId.data();
    const std::uint8_t* const appPass = passes.apps.data();
    const std::uint8_t* const osPass = passes.oses.data();
    const std::uint8_t* const userPass = passes.users.data();
    const std::uint8_t* const appIsTied = appTied.data();
    const std::uint8_t* const osIsTied = osTied.data();
    const std::uint8_t* const userIsTied = userTied.data();
    Position* const appFirst = tally.appFirst.data();
    Position* const osFirst = tally.osFirst.data();
    Position* const userFirst = tally.userFirst.data();
    Position latestFound = 0;
    // Every first position found so far is at most latestFound.
    const auto lower = [&](Position& first, std::uint32_t take, Position p) {
        const bool lowers = take != 0 && p < first;
        unfound -= lowers && first == noPosition ? 1 : 0;
        latestFound = std::max(latestFound, lowers ? p : 0);
        first = lowers ? p : first;
    };
    const auto scan = [&](auto usersAlone) {
        for (std::size_t d = span.firstDay; d < span.endDay; ++d) {
            for (std::size_t i = m_dayStarts[d]; i < m_dayStarts[d + 1]; ++i) {
                const Position p = order[i];
                const UsageRecord& record = records[p];
                const Key user = userOf[record.userId()];
                if constexpr (usersAlone) {
                    lower(userFirst[user], userIsTied[user], p);
                } else {
                    const Key app = appOf[record.appId()];
                    const Key os = osOf[record.osId()];
                    const std::uint32_t listed = appPass[app] & osPass[os];
                    const std::uint32_t inView = listed & userPass[user];
                    lower(userFirst[user], listed & userIsTied[user], p);
                    lower(appFirst[app], inView & appIsTied[app], p);
                    lower(osFirst[os], inView & osIsTied[os], p);
                }
            }
            if (unfound == 0 && latestFound < earliestFrom[d + 1 - span.firstDay]) {
                return;
            }
        }
    };
    if (usersOnly) {
        scan(std::true_type{});
    } else {
        scan(std::false_type{});
    }
}

std::vector<qint64> RecordIndex::usersOfTopApps(Span span, const Passes& passes, const Tally& tally,
                                                const TextCounts& apps) const {
    const std::size_t top = std::min(ViewCounts::topAppCount, apps.size());
    std::vector<qint64> users(top, 0);
    const std::size_t userKeys = tally.userRuns.size();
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
            topKeys.push_back(m_apps.keyOfText.value(apps[i].first));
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
    std::vector<std::int8_t> topSlot(tally.appRuns.size(), -1);
    for (std::size_t i = 0; i < top; ++i) {
        topSlot[m_apps.keyOfText.value(apps[i].first)] = std::int8_t(i);
    }
    std::vector<std::uint16_t> topAppsOfUser(userKeys, 0);
    for (std::size_t i = m_dayStarts[span.firstDay]; i < m_dayStarts[span.endDay]; ++i) {
        const UsageRecord& record = m_records[m_order[i]];
        const Key user = m_users.keyOfId[record.userId()];
        const std::int8_t slot = topSlot[m_apps.keyOfId[record.appId()]];
        if (slot >= 0 && passes.oses[m_oses.keyOfId[record.osId()]] != 0 &&
            passes.users[user] != 0) {
            topAppsOfUser[user] |= std::uint16_t(1u << slot);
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
    const std::size_t appKeys = std::size_t(m_apps.texts.size());
    const std::size_t userKeys = std::size_t(m_users.texts.size());

    Tally tally;
    tally.appRuns.assign(appKeys, 0);
    tally.osRuns.assign(std::size_t(m_oses.texts.size()), 0);
    tally.userRuns.assign(userKeys, 0);
    tally.dayRuns.assign(span.endDay - span.firstDay, 0);
    // A bit per user and app spares a second pass for the users of the top apps, unless
    // there are so many of both that the rows would outweigh that pass.
    const std::size_t wordsPerUser = (appKeys + 63) / 64;
    if (userKeys * wordsPerUser <= maxAppsOfUsersWords) {
        tally.wordsPerUser = wordsPerUser;
        tally.appsOfUsers.assign(userKeys * wordsPerUser, 0);
    }
    countRuns(span, passes, tally);
    findFirstPositions(span, passes, tally);

    ViewCounts counts;
    counts.total = tally.total;
    if (filter.user) {
        counts.activeUsers = counts.total > 0 && *filter.user != unknownUserKey ? 1 : 0;
    } else {
        for (Key user = 0; user < userKeys; ++user) {
            counts.activeUsers += tally.userRuns[user] > 0 && user != m_unknownUser ? 1 : 0;
        }
    }

    // Years and months roll up from the days, which are ascending.
    for (std::size_t d = span.firstDay; d < span.endDay; ++d) {
        const qint64 runs = tally.dayRuns[d - span.firstDay];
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
            const qint64 runs = tally.dayRuns[d - span.firstDay];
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
                runs += tally.dayRuns[d - span.firstDay];
            }
            counts.timeline.emplace_back(byDay ? dayKey(day) : monthKey(day), runs);
            if (end == std::numeric_limits<std::int64_t>::max()) {
                break;
            }
            day = end + 1;
        }
    }

    counts.apps = byCount(m_apps.texts, tally.appRuns, tally.appFirst);
    counts.oses = byCount(m_oses.texts, tally.osRuns, tally.osFirst);
    counts.users = byCount(m_users.texts, tally.userRuns, tally.userFirst);
    counts.topAppUsers = usersOfTopApps(span, passes, tally, counts.apps);
    return counts;
}

PeriodTotals RecordIndex::totals(const RecordFilter& filter) const {
    const Span span = daysIn(filter.range);
    const Passes passes = passesOf(filter);
    std::vector<std::uint8_t> seen(std::size_t(m_users.texts.size()), 0);

    const UsageRecord* const records = m_records.data();
    const Position* const order = m_order.data();
    const Key* const appOf = m_apps.keyOfId.data();
    const Key* const osOf = m_oses.keyOfId.data();
    const Key* const userOf = m_users.keyOfId.data();
    const std::uint8_t* const appPass = passes.apps.data();
    const std::uint8_t* const osPass = passes.oses.data();
    const std::uint8_t* const userPass = passes.users.data();
    std::uint8_t* const seenUser = seen.data();
    qint64 runs = 0;
    for (std::size_t i = m_dayStarts[span.firstDay]; i < m_dayStarts[span.endDay]; ++i) {
        const UsageRecord& record = records[order[i]];
        const Key user = userOf[record.userId()];
        const std::uint8_t inView =
            appPass[appOf[record.appId()]] & osPass[osOf[record.osId()]] & userPass[user];
        seenUser[user] |= inView;
        runs += inView;
    }
    PeriodTotals totals;
    totals.runs = runs;
    for (Key user = 0; user < seen.size(); ++user) {
        totals.activeUsers += seen[user] != 0 && user != m_unknownUser ? 1 : 0;
    }
    return totals;
}

} // namespace tallyscope
