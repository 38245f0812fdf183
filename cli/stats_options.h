#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace tallyscope {

// The command line of tallyscope-stats.
struct StatsOptions {
    std::optional<QString> user; // keep only records of this normalised user
    qint64 top = 9999;           // pairs in "apps"
    bool records = false;        // one JSON object per record instead of the summary
    bool help = false;
    bool version = false;
    QStringList files;

    // Reads the arguments after the program name. Throws UsageError.
    static StatsOptions parse(const QStringList& arguments);
    // The one-line synopsis, and the full help that starts with it.
    static const char* usage();
    static const char* helpText();
    // "tallyscope-stats " and the version of the build, on one line.
    static const char* versionText();
};

// A command line that cannot be run; what() says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tallyscope
