#pragma once

#include "data/aggregates/dimension.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

namespace tallyscope {

// The tables of a Tallyscope database in ClickHouse (docs/architecture.md describes them).
//
// Runs are kept twice over: every run in `runs`, and summed in four roll-ups that answer the
// dashboard's figures without reading every run. Each of the five holds a year file's runs in
// a partition of their own, (file_year, version), where the version is the ingest that wrote
// them; the `ingests` table lists the ingests that finished, and readers count only the latest
// finished version of each year. A new ingest of a year therefore replaces it at one stroke,
// and one that never finishes is never seen.
//
// On a cluster, the five data tables live on every shard as <name>_local, and the server that
// is asked (the entry) has Distributed tables under the plain names; `names` and `ingests`
// live on the entry alone.
enum class DataTable { runs, byDay, byUserMonth, byYear, byYearApp };

inline constexpr std::size_t dataTableCount = 5;

enum class Grain { day, month, year };

struct DataTableInfo {
    DataTable table;
    QStringView name;
    // The finest time the table tells apart: its rows are summed over a day, month or year.
    Grain grain;
    // The dimensions it keeps; a roll-up sums over the others.
    std::array<bool, dimensionCount> keeps;
    // Its columns after (file_year, version), as a CREATE TABLE writes them.
    QStringView columns;
    QStringView orderBy;
    // A roll-up's runs and first position are AggregateFunction(sum / min) states.
    bool rollUp;
};

inline constexpr std::array<DataTableInfo, dataTableCount> dataTables{{
    {DataTable::runs,
     u"runs",
     Grain::day,
     {true, true, true},
     u"pos UInt64, micros Int64, utc UInt8, day Int32, month Int32, app_id UInt64, os_id UInt64, "
     u"user_id UInt64, user_text_id UInt64",
     u"day, app_id, os_id, user_id",
     false},
    {DataTable::byDay,
     u"runs_by_day",
     Grain::day,
     {true, true, false},
     u"day Int32, month Int32, app_id UInt64, os_id UInt64, "
     u"runs AggregateFunction(sum, UInt64), first_pos AggregateFunction(min, UInt64)",
     u"day, app_id, os_id",
     true},
    {DataTable::byUserMonth,
     u"runs_by_user_month",
     Grain::month,
     {false, false, true},
     u"user_id UInt64, month Int32, "
     u"runs AggregateFunction(sum, UInt64), first_pos AggregateFunction(min, UInt64)",
     u"user_id, month",
     true},
    {DataTable::byYear,
     u"runs_by_year",
     Grain::year,
     {true, true, true},
     u"year Int32, user_id UInt64, app_id UInt64, os_id UInt64, "
     u"runs AggregateFunction(sum, UInt64), first_pos AggregateFunction(min, UInt64)",
     u"year, user_id, app_id, os_id",
     true},
    {DataTable::byYearApp,
     u"runs_by_year_app",
     Grain::year,
     {true, false, true},
     u"year Int32, app_id UInt64, user_id UInt64, "
     u"runs AggregateFunction(sum, UInt64), first_pos AggregateFunction(min, UInt64)",
     u"year, app_id, user_id",
     true},
}};

constexpr const DataTableInfo& infoOf(DataTable table) {
    return dataTables[std::size_t(table)];
}

// The column that holds a dimension's key ids: "app_id", "os_id", "user_id".
QByteArray idColumn(Dimension dimension);
// The names table's name of a dimension ("app", "os", "user").
QByteArray dimensionEnumValue(Dimension dimension);
// The names table's name of the users as written (the runs' user_text_id), which the runs list
// shows where the figures count the user's key.
inline constexpr QStringView writtenUsers = u"user_text";

// A position in the order of the records: the year file's year and the record's place in it,
// so that keys with equal counts come in the order of their first record, as from files.
constexpr std::uint64_t recordPosition(int fileYear, std::uint64_t index) {
    return std::uint64_t(fileYear) << 36 | index;
}

// What a server of a Tallyscope database holds.
enum class ServerRole {
    single, // one server: data, names, ingests
    entry,  // the server that is asked on a cluster: Distributed tables, names, ingests
    shard,  // a shard of a cluster: the data tables as <name>_local
};

// The statements that create what `role` holds where it is missing, the database first.
// `cluster` names the cluster of the entry's Distributed tables.
QList<QByteArray> createStatements(const QString& database, ServerRole role,
                                   const QString& cluster = {});

// The table that holds a data table's rows on a server of `role` (not on an entry).
QString storedName(DataTable table, ServerRole role);

// A staging table of one ingest: the same columns, with the year and version as defaults.
QString stagingName(DataTable table, int year, std::uint64_t version);
QByteArray createStagingStatement(const QString& database, DataTable table, int year,
                                  std::uint64_t version);
// "staging_2025_": what the staging tables of a year's ingests begin with.
QString stagingPrefix(int year);

} // namespace tallyscope
