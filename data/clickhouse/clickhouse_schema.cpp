/*
 * Builds the SQL text that creates a Tallyscope database on a server of a given role, and the
 * names of its data and staging tables. createStatements walks the dataTables list once, giving
 * each table either its own MergeTree engine or, on the entry, a Distributed table over the
 * shards' _local copies. The names and ingests tables are added on every role but shard. Staging
 * tables reuse a data table's columns and engine, with the year and version filled in as defaults.
 */
#include "data/clickhouse/clickhouse_schema.h"

#include "data/clickhouse/sql_text.h"

namespace tallyscope {

namespace {

// Roll-ups use AggregatingMergeTree so rows with equal sort keys merge their sum and min states.
// Partitioning by (file_year, version) keeps each ingest's rows in partitions of their own.
QByteArray engineOf(const DataTableInfo& info) {
    return QByteArray(info.rollUp ? "AggregatingMergeTree" : "MergeTree") +
           " PARTITION BY (file_year, version) ORDER BY (" + info.orderBy.toUtf8() + ")";
}

// Database and table are quoted apart, so the dot stays outside both quotes.
QByteArray qualified(const QString& database, const QString& table) {
    return sqlIdentifier(database) + '.' + sqlIdentifier(table);
}

} // namespace

QByteArray idColumn(Dimension dimension) {
    return infoOf(dimension).name.toUtf8() + "_id";
}

QByteArray dimensionEnumValue(Dimension dimension) {
    return infoOf(dimension).name.toUtf8();
}

QString storedName(DataTable table, ServerRole role) {
    const QString name = infoOf(table).name.toString();
    // A shard stores the table as <name>_local; a single server and an entry use the plain name.
    return role == ServerRole::shard ? name + QStringLiteral("_local") : name;
}

QList<QByteArray> createStatements(const QString& database, ServerRole role,
                                   const QString& cluster) {
    QList<QByteArray> statements{"CREATE DATABASE IF NOT EXISTS " + sqlIdentifier(database)};
    for (const DataTableInfo& info : dataTables) {
        const QByteArray columns =
            "(file_year UInt16, version UInt64, " + info.columns.toUtf8() + ")";
        // The entry's Distributed table takes the plain name (storedName with single) and forwards
        // to the _local table of the same database on each server of the cluster.
        if (role == ServerRole::entry) {
            statements << "CREATE TABLE IF NOT EXISTS " +
                              qualified(database, storedName(info.table, ServerRole::single)) +
                              ' ' + columns + " ENGINE = Distributed(" + sqlString(cluster) + ", " +
                              sqlString(database) + ", " +
                              sqlString(storedName(info.table, ServerRole::shard)) + ")";
        } else {
            statements << "CREATE TABLE IF NOT EXISTS " +
                              qualified(database, storedName(info.table, role)) + ' ' + columns +
                              " ENGINE = " + engineOf(info);
        }
    }
    if (role != ServerRole::shard) {
        QByteArray dimensionsEnum;
        // Enum8 values start at 1: a dimension gets its enum value plus one, and the written users
        // come after every dimension, at dimensionCount + 1.
        for (const DimensionInfo& info : dimensions) {
            dimensionsEnum += (dimensionsEnum.isEmpty() ? "" : ", ") + sqlString(info.name) +
                              " = " + QByteArray::number(int(info.dimension) + 1);
        }
        dimensionsEnum +=
            ", " + sqlString(writtenUsers) + " = " + QByteArray::number(int(dimensionCount) + 1);
        // ReplacingMergeTree ordered by (dimension, id) keeps one row per id of a kind once parts
        // merge, so writing a name again does not add a second.
        statements << "CREATE TABLE IF NOT EXISTS " + qualified(database, QStringLiteral("names")) +
                          " (dimension Enum8(" + dimensionsEnum +
                          "), id UInt64, name String) ENGINE = ReplacingMergeTree ORDER BY "
                          "(dimension, id)";
        statements << "CREATE TABLE IF NOT EXISTS " +
                          qualified(database, QStringLiteral("ingests")) +
                          " (year UInt16, version UInt64, file String, runs UInt64, "
                          "finished DateTime) ENGINE = MergeTree ORDER BY (year, version)";
    }
    return statements;
}

QString stagingPrefix(int year) {
    return QStringLiteral("staging_%1_").arg(year);
}

// For example, stagingName(byDay, 2025, 7) gives "staging_2025_7_runs_by_day", which begins with
// stagingPrefix(2025).
QString stagingName(DataTable table, int year, std::uint64_t version) {
    return stagingPrefix(year) + QString::number(version) + u'_' + infoOf(table).name.toString();
}

QByteArray createStagingStatement(const QString& database, DataTable table, int year,
                                  std::uint64_t version) {
    const DataTableInfo& info = infoOf(table);
    // Without IF NOT EXISTS, this fails when a staging table of the same table, year and version
    // is already there.
    return "CREATE TABLE " + qualified(database, stagingName(table, year, version)) +
           " (file_year UInt16 DEFAULT " + QByteArray::number(year) + ", version UInt64 DEFAULT " +
           QByteArray::number(version) + ", " + info.columns.toUtf8() +
           ") ENGINE = " + engineOf(info);
}

} // namespace tallyscope
