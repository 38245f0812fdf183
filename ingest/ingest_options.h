#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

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

// A command line that cannot be run; what() says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The year of a year file's name ("record-2025.tsv", in any folder), or nothing.
std::optional<int> yearOfFileName(const QString& path);

} // namespace tallyscope
