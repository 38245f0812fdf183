#pragma once

#include "core/command_line.h"
#include "data/aggregates/dimension.h"
#include "data/aggregates/run_order.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tallyscope {

// The command line of tallyscope-stats.
struct StatsOptions {
    enum class Format { json, csv };

    std::optional<std::int64_t> from; // first day kept (days from 1970-01-01), inclusive
    std::optional<std::int64_t> to;   // last day kept, inclusive
    // Per filterable dimension: keep only records of any of these keys (--app, --os).
    PerDimension<QStringList> keys;
    // The selectable dimension's option (--user): keep only records of this normalised user.
    std::optional<QString> user;
    Format format = Format::json;
    qint64 top = 9999;    // pairs in "apps"
    int threads = 0;      // parsing and counting threads; 0: one per core
    bool records = false; // the runs in view instead of the summary
    // --sort and --order: the order of the runs. Nothing: JSON lines in the files' order, CSV
    // newest first, as the runs table opens.
    std::optional<RunOrder> order;
    bool help = false;
    bool version = false;
    QStringList files;
    // Counts the runs stored in ClickHouse instead of files: the server's HTTP address and,
    // when given, the database.
    QString clickhouse;
    QString database;

    // Reads the arguments after the program name. Throws UsageError.
    static StatsOptions parse(const QStringList& arguments);
    // The one-line synopsis, and the full help that starts with it.
    static const char* usage();
    static const char* helpText();
    // "tallyscope-stats " and the version of the build, on one line.
    static const char* versionText();
};

} // namespace tallyscope
