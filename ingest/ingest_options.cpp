#include "ingest_options.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tallyscope {

IngestOptions IngestOptions::parse(const QStringList& arguments) {
    IngestOptions options;
    static const QStringList flags{"--help", "-h", "--version"};
    static const QStringList valued{"--clickhouse", "--database", "--cluster", "--shard"};
    const auto takesValue = [](const QString& name) { return valued.contains(name); };
    for (const CommandLineItem& item : readCommandLine(arguments, flags, takesValue)) {
        const QString& name = item.name;
        if (item.kind == CommandLineItem::Kind::operand)
            options.files << item.value;
        else if (name == u"--help" || name == u"-h")
            options.help = true;
        else if (name == u"--version")
            options.version = true;
        else if (name == u"--clickhouse")
            options.clickhouse = item.value;
        else if (name == u"--database")
            options.database = item.value;
        else if (name == u"--cluster")
            options.cluster = item.value;
        else
            options.shards << item.value;
    }
    if (options.help || options.version)
        return options;
    if (options.clickhouse.isEmpty())
        throw UsageError("--clickhouse URL is required");
    if (options.cluster.isEmpty() != options.shards.isEmpty())
        throw UsageError("--cluster and --shard go together: the cluster's name and the address "
                         "of each of its shards");
    if (options.files.isEmpty())
        throw UsageError("no FILE given");
    for (const QString& file : options.files) {
        if (!yearOfFileName(file)) {
            throw UsageError("'" + file.toStdString() +
                             "' is not named as a year file (record-YEAR.tsv), so its year is "
                             "unknown");
        }
    }
    return options;
}

std::optional<int> yearOfFileName(const QString& path) {
    static const QRegularExpression name(QStringLiteral("^record-([1-9][0-9]{0,3})\\.tsv$"));
    const QRegularExpressionMatch match = name.match(QFileInfo(path).fileName());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

const char* IngestOptions::usage() {
    return "usage: tallyscope-ingest --clickhouse URL [--database NAME]\n"
           "                         [--cluster NAME --shard URL...] FILE...\n";
}

const char* IngestOptions::helpText() {
    static const std::string text =
        std::string(usage()) +
        "\n"
        "Stores the runs of each year file (named record-YEAR.tsv) in a ClickHouse\n"
        "database, read by the dashboard's own parser, and replaces the runs that an\n"
        "earlier ingest stored for the same year. Readers see the year's old runs until\n"
        "the new ones are complete, then only the new ones; an ingest that is stopped\n"
        "halfway changes nothing they see. The tables are created when missing.\n"
        "\n"
        "  --clickhouse URL  the HTTP interface of the server the dashboard asks, such as\n"
        "                    http://user:password@host:8123/ (a ?database=NAME in it\n"
        "                    names the database)\n"
        "  --database NAME   the database (default: the URL's, else tallyscope)\n"
        "  --cluster NAME    the cluster, as the server's remote_servers name it, over\n"
        "                    whose shards the runs are spread; the server gets\n"
        "                    Distributed tables over them\n"
        "  --shard URL       the HTTP interface of a shard of the cluster; once for each\n"
        "  -h, --help        print this help\n"
        "  --version         print the version\n"
        "\n"
        "Exit status: 0 on success, 1 when a FILE cannot be read or ClickHouse cannot be\n"
        "reached or refuses (its message is printed), 2 for a bad command line.\n";
    return text.c_str();
}

const char* IngestOptions::versionText() {
    return "tallyscope-ingest " TALLYSCOPE_VERSION "\n";
}

} // namespace tallyscope
