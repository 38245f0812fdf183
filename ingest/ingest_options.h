#pragma once

#include "core/command_line.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tallyscope {

// The command line of tallyscope-ingest.
struct IngestOptions {
    QString clickhouse; // the server that is asked
    QString database;   // empty: the URL's, else "tallyscope"
    QString cluster;
    QStringList shards;
    bool help = false;
    bool version = false;
    QStringList files;

    // Reads the arguments after the program name. Throws UsageError.
    static IngestOptions parse(const QStringList& arguments);
    static const char* usage();
    static const char* helpText();
    static const char* versionText();
};

// The year of a year file's name ("record-2025.tsv", in any folder), or nothing.
std::optional<int> yearOfFileName(const QString& path);

} // namespace tallyscope
