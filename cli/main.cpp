// tallyscope-stats: the dashboard's counts over year files, headless, as JSON or CSV.

#include "json_writer.h"
#include "record_file_reader.h"
#include "stats_options.h"
#include "stats_report.h"

#include "data/cache/file_access_exception.h"
#include "data/clickhouse/clickhouse_exception.h"
#include "data/clickhouse/clickhouse_view_source.h"
#include "data/view/reference_view_source.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QStringList>
#include <QThreadPool>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

using namespace tallyscope;

namespace {

// The value of a future. One of ClickHouse finishes only while the event loop runs (its
// transfers do); one of records in memory on the thread pool, waited for here.
template <typename T>
T resultOf(QFuture<T> future) {
    if (!future.isFinished() && QCoreApplication::instance()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
    }
    return future.result();
}

void writeReport(JsonWriter& out, ViewSource& source, const StatsOptions& options) {
    const RecordFilter filter = filterOf(options, resultOf(source.daySpan()));
    const ViewCounts counts = resultOf(source.count({filter, std::nullopt})).counts;
    if (options.format == StatsOptions::Format::csv) {
        writeCsv(out, counts, options.top);
    } else {
        writeSummary(out, counts, filter, options.top);
    }
}

// The exit status once everything is written: 1, with the reason, when the output could not be.
int finished(JsonWriter& out) {
    if (!out.finish()) {
        std::fprintf(stderr, "tallyscope-stats: cannot write the output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

// The report over the runs stored in ClickHouse.
int reportFromClickHouse(int argc, char** argv, const StatsOptions& options) {
    QCoreApplication application(argc, argv);
    JsonWriter out(stdout);
    try {
        ClickHouseViewSource source(
            ClickHouseEndpoint::parse(options.clickhouse, options.database));
        writeReport(out, source, options);
    } catch (const std::exception& error) {
        // ClickHouse's and the source's failures say which server and what went wrong.
        std::fprintf(stderr, "tallyscope-stats: %s\n", error.what());
        return 1;
    }
    return finished(out);
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QFile::decodeName(argv[i]);
    }

    StatsOptions options;
    try {
        options = StatsOptions::parse(arguments);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "tallyscope-stats: %s\n%s", error.what(), StatsOptions::usage());
        return 2;
    }
    if (options.help || options.version) {
        std::fputs(options.help ? StatsOptions::helpText() : StatsOptions::versionText(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!options.clickhouse.isEmpty()) {
        return reportFromClickHouse(argc, argv, options);
    }

    // --threads caps the pool as well, so that the counting passes share the same threads; a
    // task waiting for another runs it itself when no thread is free.
    if (options.threads > 0) {
        QThreadPool::globalInstance()->setMaxThreadCount(options.threads);
    }

    // Every file is read before anything is written, so a failure leaves stdout empty.
    RecordList records;
    try {
        RecordFileReader reader(records, options.threads);
        reader.reserveFor(options.files);
        for (const QString& path : options.files) {
            const RecordFileReader::FileRead read = reader.read(path);
            if (read.bytes > 0 && read.records == 0) {
                std::fprintf(stderr,
                             "tallyscope-stats: warning: %s: none of its %lld bytes is a "
                             "valid line\n",
                             qPrintable(path), static_cast<long long>(read.bytes));
            }
        }
    } catch (const FileAccessException& error) {
        std::fprintf(stderr, "tallyscope-stats: %s: %s\n", qPrintable(error.path()),
                     qPrintable(error.reason()));
        return 1;
    }

    JsonWriter out(stdout);
    try {
        // The plain way of counting, so the report checks the dashboard's index from outside.
        ReferenceViewSource source(std::make_shared<const RecordList>(std::move(records)));
        // Only a range open at one end needs the records' first and last day.
        const bool openRange = options.from.has_value() != options.to.has_value();
        const RecordFilter filter =
            filterOf(options, openRange ? source.daySpan().result() : std::nullopt);
        if (options.records && options.format == StatsOptions::Format::csv) {
            writeRunsCsv(out, source, {filter, options.order.value_or(RunOrder{})});
        } else if (options.records && options.order) {
            writeRecords(out, source, {filter, *options.order});
        } else if (options.records) {
            writeRecords(out, filterRecords(*source.records(), filter));
        } else {
            writeReport(out, source, options);
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "tallyscope-stats: %s\n", std::strerror(ENOMEM));
        return 1;
    }
    return finished(out);
}
