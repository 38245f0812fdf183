/*
 * Turns a RecordFilter into ClickHouse SQL. splitRange cuts the filtered days into whole years,
 * whole months and single days, measured against the span of days that have runs. pieces gives
 * each part to the first table in `preference` that keeps the needed dimensions at a grain fine
 * enough, converts intervals into that table's units, and merges them into one WHERE per table.
 * The public builders union one SELECT per piece and combine the pieces in an outer query, with
 * every answer in RowBinary.
 */
#include "data/clickhouse/view_query_plan.h"

#include "data/clickhouse/key_id.h"
#include "data/clickhouse/sql_text.h"
#include "data/records/timestamp.h"

#include <algorithm>
#include <map>

namespace tallyscope {

namespace {

// Division rounded toward minus infinity: floorDiv(-1, 12) is -1 where plain / gives 0, so month
// number -1 falls in year -1 as month 12.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) noexcept {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t yearOf(std::int64_t day) {
    std::int64_t year = 0;
    int month = 0;
    int dayOfMonth = 0;
    civilFromDays(day, year, month, dayOfMonth);
    return year;
}

// Extends the last interval when `first` directly follows it. Because splitRange walks forward,
// neighbouring units join into one interval: days 10 and 11 give (10, 11).
void addInterval(TimePieces::Intervals& intervals, std::int64_t first, std::int64_t last) {
    if (!intervals.empty() && intervals.back().second + 1 == first)
        intervals.back().second = last;
    else
        intervals.emplace_back(first, last);
}

// From the smallest table to the largest: the first one that keeps what a piece needs reads it.
constexpr std::array preference{DataTable::byDay, DataTable::byUserMonth, DataTable::byYearApp,
                                DataTable::byYear, DataTable::runs};

// Joins the numbers with ", " for an SQL IN (…) list.
QByteArray numberList(const std::vector<std::uint64_t>& numbers) {
    QByteArray list;
    for (const std::uint64_t n : numbers)
        list += (list.isEmpty() ? "" : ", ") + QByteArray::number(n);
    return list;
}

// Roll-up tables hold aggregate states that must be merged with sumMerge and minMerge. The runs
// table has one row per run, so count() and min(pos) give the same figures from it.
QByteArray runsOf(const DataTableInfo& table) {
    return table.rollUp ? "sumMerge(runs)" : "count()";
}

QByteArray firstOf(const DataTableInfo& table) {
    return table.rollUp ? "minMerge(first_pos)" : "min(pos)";
}

QByteArray unionOf(const QList<QByteArray>& selects) {
    return selects.join(" UNION ALL ");
}

// The id of the "unknown" user key, computed once. The user queries leave it out of distinct-user
// counts but not out of run counts.
const std::uint64_t unknownUserId = keyId(u"unknown");

} // namespace

// A day in month m (1 to 12) of year Y gives Y * 12 + m - 1, so March gives Y * 12 + 2.
std::int64_t monthNumber(std::int64_t day) {
    std::int64_t year = 0;
    int month = 0;
    int dayOfMonth = 0;
    civilFromDays(day, year, month, dayOfMonth);
    return year * 12 + month - 1;
}

std::int64_t firstDayOfMonth(std::int64_t monthNumber) {
    // Floor division keeps negative month numbers in the right year: -1 gives year -1 and month -1
    // - (-12) + 1 = 12.
    const std::int64_t year = floorDiv(monthNumber, 12);
    return daysFromCivil(year, monthNumber - year * 12 + 1, 1);
}

// Walks day by day from the later of the two first days to the earlier of the two last days, so
// days outside the span are never pieces. At each step it takes the largest unit that starts here
// and that the range covers, then jumps to the day after that unit.
TimePieces splitRange(DayRange range, DayRange span) {
    TimePieces pieces;
    const std::int64_t last = std::min(range.last, span.last);
    std::int64_t day = std::max(range.first, span.first);
    while (day <= last) {
        const std::int64_t year = yearOf(day);
        const std::int64_t yearEnd = daysFromCivil(year + 1, 1, 1) - 1;
        // A year is whole when the walk stands on its first day with runs and the range reaches
        // its last day with runs. With runs up to 10 March of a year, a range from 1 January to 10
        // March reads that year as one piece.
        if (day == std::max(daysFromCivil(year, 1, 1), span.first) &&
            last >= std::min(yearEnd, span.last)) {
            addInterval(pieces.years, year, year);
            day = yearEnd + 1;
            continue;
        }
        const std::int64_t month = monthNumber(day);
        const std::int64_t monthEnd = firstDayOfMonth(month + 1) - 1;
        // The same test is made for a month. With runs up to 10 March, a range from 15 February to
        // 10 March gives the single days 15 February to the end of February, then March as a whole
        // month.
        if (day == std::max(firstDayOfMonth(month), span.first) &&
            last >= std::min(monthEnd, span.last)) {
            addInterval(pieces.months, month, month);
            day = monthEnd + 1;
            continue;
        }
        addInterval(pieces.days, day, day);
        ++day;
    }
    return pieces;
}

ViewQueryPlan::ViewQueryPlan(std::vector<std::uint64_t> versions, DayRange span)
    : m_versions(std::move(versions))
    , m_span(span) {}

// Every condition starts with the committed versions. Each dimension's keys become ids through
// keyId, so only numbers reach the SQL. Keys of one dimension are joined by IN and dimensions by
// AND, and a selected user narrows the selection dimension to one id.
QByteArray ViewQueryPlan::filterCondition(const RecordFilter& filter) const {
    QByteArray where = "version IN (" + numberList(m_versions) + ")";
    for (const DimensionInfo& info : dimensions) {
        const QStringList& keys = filter.keys[info.dimension];
        if (keys.isEmpty())
            continue;
        std::vector<std::uint64_t> ids;
        for (const QString& key : keys)
            ids.push_back(keyId(key));
        where += " AND " + idColumn(info.dimension) + " IN (" + numberList(ids) + ")";
    }
    if (filter.user)
        where += " AND " + idColumn(selectionDimension) + " = " +
                 QByteArray::number(keyId(*filter.user));
    return where;
}

std::vector<ViewQueryPlan::Piece> ViewQueryPlan::pieces(const RecordFilter& filter,
                                                        std::array<bool, dimensionCount> needs,
                                                        Group group) const {
    // A dimension that the filter narrows must be kept by the table that is read, even when the
    // query does not group by it.
    for (const DimensionInfo& info : dimensions)
        needs[std::size_t(info.dimension)] |= !filter.keys[info.dimension].isEmpty();
    needs[std::size_t(selectionDimension)] |= filter.user.has_value();
    // A timeline by day needs day-grain tables and a timeline by month at most month grain. Any
    // other grouping accepts year grain, so the year roll-ups may answer.
    const Grain finest = group == Group::day     ? Grain::day
                         : group == Group::month ? Grain::month
                                                 : Grain::year;
    // Returns the first table in `preference` that keeps every needed dimension and whose grain is
    // at most both the piece's and the grouping's grain, checked with the enum's <=. The runs
    // table is the fallback.
    const auto tableFor = [&](Grain piece) {
        for (const DataTable table : preference) {
            const DataTableInfo& info = infoOf(table);
            bool keeps = true;
            for (std::size_t d = 0; d < dimensionCount; ++d)
                keeps &= info.keeps[d] || !needs[d];
            if (keeps && info.grain <= piece && info.grain <= finest)
                return table;
        }
        return DataTable::runs;
    };

    std::vector<Piece> result;
    // Without a range, one piece covers all stored time. It is chosen as a year piece so the year
    // roll-ups may answer, and its condition has no time part.
    if (!filter.range) {
        const DataTableInfo& info = infoOf(tableFor(Grain::year));
        result.push_back({info.table, filterCondition(filter)});
        return result;
    }
    // If the range misses the span entirely, the split is empty, `read` stays empty and so does
    // the result. The builders then return an empty QByteArray.
    const TimePieces time = splitRange(*filter.range, m_span);
    // Per table its intervals in its own grain.
    std::map<DataTable, TimePieces::Intervals> read;
    // A piece read from a finer table is widened into that table's units. Year y becomes months y
    // * 12 to y * 12 + 11, or its first to last day, and a month becomes its days.
    const auto assign = [&](const TimePieces::Intervals& intervals, Grain grain) {
        for (const auto& [first, last] : intervals) {
            const DataTable table = tableFor(grain);
            std::int64_t from = first;
            std::int64_t to = last;
            const Grain tableGrain = infoOf(table).grain;
            if (grain == Grain::year && tableGrain == Grain::month) {
                from = first * 12;
                to = last * 12 + 11;
            } else if (grain == Grain::year && tableGrain == Grain::day) {
                from = daysFromCivil(first, 1, 1);
                to = daysFromCivil(last + 1, 1, 1) - 1;
            } else if (grain == Grain::month && tableGrain == Grain::day) {
                from = firstDayOfMonth(first);
                to = firstDayOfMonth(last + 1) - 1;
            }
            read[table].emplace_back(from, to);
        }
    };
    assign(time.years, Grain::year);
    assign(time.months, Grain::month);
    assign(time.days, Grain::day);
    // Each table's intervals are sorted and merged where they touch or overlap, so (3, 5) and (6,
    // 9) become (3, 9). Years, months and days that meet in one table thus give one BETWEEN.
    for (auto& [table, intervals] : read) {
        std::sort(intervals.begin(), intervals.end());
        TimePieces::Intervals merged;
        for (const auto& [first, last] : intervals) {
            if (!merged.empty() && merged.back().second + 1 >= first)
                merged.back().second = std::max(merged.back().second, last);
            else
                merged.emplace_back(first, last);
        }
        const DataTableInfo& info = infoOf(table);
        // The time column is named after the table's grain, and the interval numbers are already
        // in that unit.
        const QByteArray column = info.grain == Grain::year    ? "year"
                                  : info.grain == Grain::month ? "month"
                                                               : "day";
        QByteArray time;
        for (const auto& [first, last] : merged) {
            time += time.isEmpty() ? "" : " OR ";
            time += first == last ? column + " = " + QByteArray::number(first)
                                  : column + " BETWEEN " + QByteArray::number(first) + " AND " +
                                        QByteArray::number(last);
        }
        // Each table becomes one piece: the filter condition ANDed with the OR of its intervals.
        result.push_back({table, filterCondition(filter) + " AND (" + time + ")"});
    }
    return result;
}

QByteArray ViewQueryPlan::timeline(const RecordFilter& filter, TimeUnit unit) const {
    // Days are grouped only with a range and a day unit. Otherwise the timeline is by month, so a
    // timeline over all time never lists every day.
    const Group group = unit == TimeUnit::day && filter.range ? Group::day : Group::month;
    const QByteArray key = group == Group::day ? "day" : "month";
    QList<QByteArray> selects;
    for (const Piece& piece : pieces(filter, {}, group)) {
        const DataTableInfo& info = infoOf(piece.table);
        selects << "SELECT " + key + " AS key, " + runsOf(info) + " AS piece_runs FROM " +
                       info.name.toUtf8() + " WHERE " + piece.where + " GROUP BY key";
    }
    // No pieces means no day of the range has runs, and an empty QByteArray is returned instead of
    // SQL.
    if (selects.isEmpty())
        return {};
    // Each inner SELECT sums runs per key within its table, and the outer query adds up what
    // different pieces give for the same key.
    return "SELECT key, sum(piece_runs) FROM (" + unionOf(selects) +
           ") GROUP BY key ORDER BY key FORMAT RowBinary";
}

QByteArray ViewQueryPlan::counts(Dimension dimension, const RecordFilter& filter) const {
    RecordFilter kept = filter;
    // For the selectable dimension the selected user is dropped, so every key of that dimension is
    // counted, not only the selected one.
    if (infoOf(dimension).selectable)
        kept.user.reset();
    std::array<bool, dimensionCount> needs{};
    needs[std::size_t(dimension)] = true;
    QList<QByteArray> selects;
    for (const Piece& piece : pieces(kept, needs, Group::dimension)) {
        const DataTableInfo& info = infoOf(piece.table);
        selects << "SELECT " + idColumn(dimension) + " AS key, " + runsOf(info) +
                       " AS piece_runs, " + firstOf(info) + " AS piece_first FROM " +
                       info.name.toUtf8() + " WHERE " + piece.where + " GROUP BY key";
    }
    if (selects.isEmpty())
        return {};
    // The inner union sums runs and takes the least first position per id across pieces. The ANY
    // LEFT JOIN then attaches at most one name per id from the names rows of this dimension, and
    // named is 1 only where such a row matched.
    return "SELECT key, name, runs_total, first_seen, named FROM (SELECT key, sum(piece_runs) AS "
           "runs_total, min(piece_first) AS first_seen FROM (" +
           unionOf(selects) +
           ") GROUP BY key) ANY LEFT JOIN (SELECT id AS key, name, toUInt8(1) AS named FROM "
           "names WHERE dimension = " +
           sqlString(infoOf(dimension).name) + ") USING key FORMAT RowBinary";
}

QByteArray ViewQueryPlan::usersOfApps(const RecordFilter& filter,
                                      const std::vector<std::uint64_t>& appIds) const {
    // With no application ids there is nothing to ask, and the query is empty.
    if (appIds.empty())
        return {};
    std::array<bool, dimensionCount> needs{};
    needs[std::size_t(Dimension::app)] = true;
    needs[std::size_t(selectionDimension)] = true;
    const QByteArray app = idColumn(Dimension::app);
    const QByteArray user = idColumn(selectionDimension);
    QList<QByteArray> selects;
    // Each piece yields distinct (app, user) pairs for the asked applications, with the unknown
    // user left out. The outer uniqExact therefore counts a user found in two pieces only once per
    // application.
    for (const Piece& piece : pieces(filter, needs, Group::dimension)) {
        selects << "SELECT " + app + " AS key, " + user + " FROM " +
                       infoOf(piece.table).name.toUtf8() + " WHERE " + piece.where + " AND " +
                       user + " != " + QByteArray::number(unknownUserId) + " AND " + app + " IN (" +
                       numberList(appIds) + ") GROUP BY key, " + user;
    }
    if (selects.isEmpty())
        return {};
    return "SELECT key, uniqExact(" + user + ") FROM (" + unionOf(selects) +
           ") GROUP BY key FORMAT RowBinary";
}

QByteArray ViewQueryPlan::totals(const RecordFilter& filter) const {
    std::array<bool, dimensionCount> needs{};
    needs[std::size_t(selectionDimension)] = true;
    const QByteArray user = idColumn(selectionDimension);
    QList<QByteArray> selects;
    // Pieces group by user so that the outer query can both add up runs and count distinct users.
    // uniqExactIf leaves the unknown user out of the count but keeps its runs in the sum.
    for (const Piece& piece : pieces(filter, needs, Group::dimension)) {
        const DataTableInfo& info = infoOf(piece.table);
        selects << "SELECT " + user + ", " + runsOf(info) + " AS piece_runs FROM " +
                       info.name.toUtf8() + " WHERE " + piece.where + " GROUP BY " + user;
    }
    if (selects.isEmpty())
        return {};
    return "SELECT sum(piece_runs), uniqExactIf(" + user + ", " + user +
           " != " + QByteArray::number(unknownUserId) + ") FROM (" + unionOf(selects) +
           ") FORMAT RowBinary";
}

// Used for the runs table itself: the filter condition plus its whole range as one day BETWEEN,
// without splitting it into pieces.
QByteArray ViewQueryPlan::runsCondition(const RecordFilter& filter) const {
    QByteArray where = filterCondition(filter);
    if (filter.range) {
        where += " AND day BETWEEN " + QByteArray::number(filter.range->first) + " AND " +
                 QByteArray::number(filter.range->last);
    }
    return where;
}

} // namespace tallyscope
