#include "stats_options.h"

#include <limits>

namespace tallyscope {

namespace {

qint64 parseTop(const QString& text) {
    if (text.isEmpty()) {
        throw UsageError("--top needs a whole number of 0 or more");
    }
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            throw UsageError("--top needs a whole number of 0 or more, not '" + text.toStdString() +
                             "'");
        }
        const int digit = c.unicode() - u'0';
        // Larger than any list can be: saturate instead of overflowing.
        value = value > (std::numeric_limits<qint64>::max() - digit) / 10
                    ? std::numeric_limits<qint64>::max()
                    : value * 10 + digit;
    }
    return value;
}

} // namespace

StatsOptions StatsOptions::parse(const QStringList& arguments) {
    StatsOptions options;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (optionsEnded || arg == u"-" || !arg.startsWith(u'-')) {
            options.files << arg;
            continue;
        }
        if (arg == u"--") {
            optionsEnded = true;
            continue;
        }
        if (arg == u"--records") {
            options.records = true;
            continue;
        }
        if (arg == u"--help" || arg == u"-h") {
            options.help = true;
            continue;
        }
        if (arg == u"--version") {
            options.version = true;
            continue;
        }
        const qsizetype equals = arg.indexOf(u'=');
        const QString name = equals < 0 ? arg : arg.first(equals);
        if (name != u"--user" && name != u"--top") {
            throw UsageError("unknown option '" + arg.toStdString() + "'");
        }
        QString value;
        if (equals >= 0) {
            value = arg.sliced(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            throw UsageError(name.toStdString() + " needs a value");
        }
        if (name == u"--user") {
            options.user = value;
        } else {
            options.top = parseTop(value);
        }
    }
    if (!options.help && !options.version && options.files.isEmpty()) {
        throw UsageError("no FILE given");
    }
    return options;
}

const char* StatsOptions::usage() {
    return "usage: tallyscope-stats [--user NAME] [--top N] [--records] FILE...\n";
}

const char* StatsOptions::helpText() {
    return "usage: tallyscope-stats [--user NAME] [--top N] [--records] FILE...\n"
           "\n"
           "Reads each FILE (a regular file or a named pipe) as a year file and prints counts\n"
           "over all their records as one JSON object: records, years, months, apps, os and\n"
           "users.\n"
           "\n"
           "  --user NAME  count only the records of this user (as listed under \"users\")\n"
           "  --top N      list at most N applications under \"apps\" (default 9999)\n"
           "  --records    print one JSON object per record instead, one per line\n"
           "  -h, --help   print this help\n"
           "  --version    print the version\n"
           "\n"
           "Exit status: 0 on success, 1 when a FILE cannot be read or the output cannot be\n"
           "written, 2 for a bad command line.\n";
}

const char* StatsOptions::versionText() {
    return "tallyscope-stats " TALLYSCOPE_VERSION "\n";
}

} // namespace tallyscope
