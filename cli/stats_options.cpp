#include "stats_options.h"

#include "data/aggregates/day_range.h"
#include "data/aggregates/range_selection.h"

#include <algorithm>
#include <limits>
#include <string>

namespace tallyscope {

namespace {

// A whole number of 0 or more for the option `name`, saturated at the largest qint64.
qint64 parseCount(const char* name, const QString& text) {
    const std::string need = std::string(name) + " needs a whole number of 0 or more";
    if (text.isEmpty()) {
        throw UsageError(need);
    }
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            throw UsageError(need + ", not '" + text.toStdString() + "'");
        }
        const int digit = c.unicode() - u'0';
        // Larger than any list can be: saturate instead of overflowing.
        value = value > (std::numeric_limits<qint64>::max() - digit) / 10
                    ? std::numeric_limits<qint64>::max()
                    : value * 10 + digit;
    }
    return value;
}

// A calendar date written YYYY-MM-DD, as days from 1970-01-01.
std::int64_t parseDay(const QString& name, const QString& text) {
    const std::optional<std::int64_t> day = dayFromKey(text);
    if (!day) {
        throw UsageError(name.toStdString() + " needs a date as YYYY-MM-DD, not '" +
                         text.toStdString() + "'");
    }
    return *day;
}

StatsOptions::Format parseFormat(const QString& text) {
    if (text == u"json") {
        return StatsOptions::Format::json;
    }
    if (text == u"csv") {
        return StatsOptions::Format::csv;
    }
    throw UsageError("--format needs json or csv, not '" + text.toStdString() + "'");
}

// What --sort names: "time" or a dimension's name; nothing for time.
std::optional<Dimension> parseSortKey(const QString& text) {
    if (text == u"time") {
        return std::nullopt;
    }
    for (const DimensionInfo& info : dimensions) {
        if (text == info.name) {
            return info.dimension;
        }
    }
    std::string names = "time";
    for (const DimensionInfo& info : dimensions) {
        names += ", " + info.name.toString().toStdString();
    }
    throw UsageError("--sort needs one of " + names + ", not '" + text.toStdString() + "'");
}

bool parseDescending(const QString& text) {
    if (text == u"asc" || text == u"desc") {
        return text == u"desc";
    }
    throw UsageError("--order needs asc or desc, not '" + text.toStdString() + "'");
}

// The dimension whose option `name` is ("--app"), or nothing.
const DimensionInfo* dimensionOption(QStringView name) {
    for (const DimensionInfo& info : dimensions) {
        if ((info.filterable || info.selectable) && name.startsWith(u"--") &&
            name.sliced(2) == info.name) {
            return &info;
        }
    }
    return nullptr;
}

constexpr std::size_t helpWidth = 80;
constexpr std::size_t helpIndent = 17;

// "  --app NAME     " and the help, wrapped at word boundaries under the indent.
std::string optionHelpLines(const DimensionInfo& info) {
    std::string head = "  --" + info.name.toString().toStdString() + " NAME";
    head.resize(std::max(helpIndent, head.size() + 1), ' ');
    std::string text = head;
    std::size_t lineStart = 0;
    const std::string help = info.optionHelp;
    std::size_t word = 0;
    while (word < help.size()) {
        std::size_t end = help.find(' ', word);
        end = end == std::string::npos ? help.size() : end;
        const std::size_t length = end - word;
        const bool lineHasWords = text.size() > lineStart + helpIndent;
        if (lineHasWords && text.size() - lineStart + 1 + length >= helpWidth) {
            text += '\n';
            lineStart = text.size();
            text.append(helpIndent, ' ');
        } else if (lineHasWords) {
            text += ' ';
        }
        text.append(help, word, length);
        word = end + 1;
    }
    return text + '\n';
}

} // namespace

StatsOptions StatsOptions::parse(const QStringList& arguments) {
    StatsOptions options;
    std::optional<Dimension> sortKey;
    bool sortGiven = false;
    std::optional<bool> descending;
    static const QStringList flags{"--records", "--help", "-h", "--version"};
    static const QStringList valued{"--top",   "--from",    "--to",         "--format",  "--sort",
                                    "--order", "--threads", "--clickhouse", "--database"};
    const auto takesValue = [](const QString& name) {
        return dimensionOption(name) != nullptr || valued.contains(name);
    };
    for (const CommandLineItem& item : readCommandLine(arguments, flags, takesValue)) {
        const QString& name = item.name;
        if (item.kind == CommandLineItem::Kind::operand) {
            options.files << item.value;
            continue;
        }
        if (name == u"--records") {
            options.records = true;
            continue;
        }
        if (name == u"--help" || name == u"-h") {
            options.help = true;
            continue;
        }
        if (name == u"--version") {
            options.version = true;
            continue;
        }
        const DimensionInfo* dimension = dimensionOption(name);
        const QString& value = item.value;
        if (dimension && dimension->selectable) {
            options.user = value;
        } else if (dimension) {
            options.keys[dimension->dimension] << value;
        } else if (name == u"--top") {
            options.top = parseCount("--top", value);
        } else if (name == u"--threads") {
            options.threads = int(std::min<qint64>(parseCount("--threads", value), 1024));
        } else if (name == u"--from") {
            options.from = parseDay(name, value);
        } else if (name == u"--to") {
            options.to = parseDay(name, value);
        } else if (name == u"--sort") {
            sortKey = parseSortKey(value);
            sortGiven = true;
        } else if (name == u"--order") {
            descending = parseDescending(value);
        } else if (name == u"--clickhouse") {
            options.clickhouse = value;
        } else if (name == u"--database") {
            options.database = value;
        } else {
            options.format = parseFormat(value);
        }
    }
    if (options.help || options.version) {
        return options;
    }
    if (options.from && options.to && *options.from > *options.to) {
        throw UsageError("--from " + dayKey(*options.from).toStdString() + " is after --to " +
                         dayKey(*options.to).toStdString());
    }
    if ((sortGiven || descending) && !options.records) {
        throw UsageError(std::string(sortGiven ? "--sort" : "--order") +
                         " orders the runs of --records");
    }
    if (sortGiven || descending) {
        // By time newest first, by a key from A to Z, unless told otherwise.
        options.order = RunOrder{sortKey, descending.value_or(!sortKey)};
    }
    if (!options.clickhouse.isEmpty()) {
        if (!options.files.isEmpty()) {
            throw UsageError("--clickhouse counts the runs stored in ClickHouse; it takes no "
                             "FILE");
        }
        if (options.records) {
            throw UsageError("--records lists the records of files; it does not take "
                             "--clickhouse");
        }
        return options;
    }
    if (!options.database.isEmpty()) {
        throw UsageError("--database names a ClickHouse database; it needs --clickhouse");
    }
    if (options.files.isEmpty()) {
        throw UsageError("no FILE given");
    }
    return options;
}

const char* StatsOptions::usage() {
    static const std::string text = [] {
        std::string filters;
        std::string selections;
        for (const DimensionInfo& info : dimensions) {
            const std::string option = " [--" + info.name.toString().toStdString() + " NAME]";
            filters += info.filterable ? option + "..." : "";
            selections += info.selectable ? option : "";
        }
        return "usage: tallyscope-stats [--from DATE] [--to DATE]" + filters +
               "\n                       " + selections +
               " [--top N] [--format json|csv]\n"
               "                        [--records [--sort KEY] [--order asc|desc]]\n"
               "                        [--threads N] FILE...\n"
               "       tallyscope-stats --clickhouse URL [--database NAME] [the options but "
               "--records]\n";
    }();
    return text.c_str();
}

namespace {

std::string dimensionHelp() {
    std::string text;
    for (const DimensionInfo& info : dimensions) {
        if (info.filterable || info.selectable) {
            text += optionHelpLines(info);
        }
    }
    return text;
}

} // namespace

const char* StatsOptions::helpText() {
    static const std::string text =
        std::string(usage()) +
        "\n"
        "Reads each FILE (a regular file or a named pipe) as a year file and prints counts\n"
        "over the records in view as one JSON object: records, years, months, apps, os,\n"
        "users and activeUsers (distinct users, \"unknown\" not counted).\n"
        "\n"
        "The filters are the dashboard's: every one given must match, and records of any\n"
        "of several --app (or --os) values match. Days are each record's calendar day in\n"
        "its own time: local wall-clock time as written, or UTC when marked.\n"
        "\n"
        "  --from DATE    count only records on or after DATE (YYYY-MM-DD)\n"
        "  --to DATE      count only records on or before DATE (YYYY-MM-DD)\n" +
        dimensionHelp() +
        "  --top N        list at most N applications under \"apps\" (default 9999)\n"
        "  --format FMT   json (the default) or csv: the dashboard's export of the same\n"
        "                 view, one row a figure under the header section,key,runs,users;\n"
        "                 its user rows ignore --user, as the dashboard's user list does;\n"
        "                 with a range it lists every day of it (up to 92 days) or every\n"
        "                 month, zeros included. A range open at one end reaches to the\n"
        "                 first or last day with records.\n"
        "  --records      print the runs in view instead: as JSON lines, one object per\n"
        "                 run in the files' order; with --format csv as the dashboard's\n"
        "                 runs table exports them, newest first: the header\n"
        "                 time,app,os,user, the time in its own frame with microseconds\n"
        "                 and a Z after UTC times, the user as written\n"
        "  --sort KEY     order the runs by time, app, os or user (the key as counted:\n"
        "                 case-insensitive, then case-sensitive); equal keys newest first\n"
        "  --order ORDER  asc or desc (default: desc by time, asc by a key)\n"
        "  --threads N    parse and count on N threads (default 0: one per core); the\n"
        "                 output is the same for any N\n"
        "  --clickhouse URL\n"
        "                 count the runs that tallyscope-ingest stored in ClickHouse\n"
        "                 instead of files, through the server's HTTP interface, such as\n"
        "                 http://user:password@host:8123/; the output is the same\n"
        "  --database NAME\n"
        "                 the database of --clickhouse (default: the URL's ?database=,\n"
        "                 else tallyscope)\n"
        "  -h, --help     print this help\n"
        "  --version      print the version\n"
        "\n"
        "Exit status: 0 on success, 1 when a FILE cannot be read, ClickHouse cannot be\n"
        "reached or refuses (its message is printed), or the output cannot be written,\n"
        "2 for a bad command line.\n";
    return text.c_str();
}

const char* StatsOptions::versionText() {
    return "tallyscope-stats " TALLYSCOPE_VERSION "\n";
}

} // namespace tallyscope
