// The memory a large year file costs while it loads: the real loader downloads it from the
// records server on loopback, the body streamed through the cache's writer into the parser, and
// then reads it again from the fresh cached copy. Prints the time, the records and the peak
// resident memory of each, and what that peak holds beyond the records and the process at its
// start. Not a Google Benchmark: each load happens once.
//
// usage: bench_year_file_memory DATA_DIR YEAR   (DATA_DIR holds record-YEAR.tsv)

#include "core/failure_text.h"
#include "data/cache/clock.h"
#include "data/cache/record_file_cache.h"
#include "data/loader/curl_http_client.h"
#include "data/loader/record_data_loader.h"
#include "support/records_server_process.h"
#include "support/task_waiting.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace tallyscope;

namespace {

class FixedYearClock final : public Clock {
public:
    explicit FixedYearClock(int year)
        : m_year(year) {}
    std::int64_t nowUtcMicros() const override {
        return QDateTime::currentMSecsSinceEpoch() * 1000;
    }
    int currentLocalYear() const override { return m_year; }

private:
    int m_year;
};

// A field of /proc/self/status in kB ("VmHWM", "VmRSS").
qint64 statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)) + 1)
                .trimmed()
                .split(' ')
                .first()
                .toLongLong();
    }
    return -1;
}

// Starts the peak resident memory afresh from the present one.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double megabytes(qint64 bytes) {
    return double(bytes) / 1e6;
}

bool loadOnce(const char* what, RecordDataLoader& loader, qint64 fileBytes) {
    const qint64 startKb = statusKb("VmRSS:");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    auto outcome = testing::waitForOutcome(loader.loadAllYearsNotingStale({}));
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (outcome.failure) {
        std::fprintf(stderr, "bench_year_file_memory: %s failed: %s\n", what,
                     qPrintable(failureText(outcome.failure)));
        return false;
    }
    const qint64 peakKb = statusKb("VmHWM:");
    const RecordList& records = outcome.value->records;
    const qint64 recordBytes = qint64(records.size() * sizeof(UsageRecord));
    const qint64 beyond = peakKb * 1024 - startKb * 1024 - recordBytes;
    std::printf("%-22s %.2f GB in %.1f s (%.0f MB/s), %.1f M records (%.0f MB); peak resident "
                "%.0f MB, of it %.0f MB beyond the records and the %.0f MB at the start%s\n",
                what, double(fileBytes) / 1e9, seconds, megabytes(fileBytes) / seconds,
                double(records.size()) / 1e6, megabytes(recordBytes), megabytes(peakKb * 1024),
                megabytes(beyond), megabytes(startKb * 1024),
                outcome.value->staleCopies.isEmpty() ? "" : " (a stale copy!)");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_year_file_memory DATA_DIR YEAR\n");
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    const int year = QString::fromLatin1(argv[2]).toInt();
    const qint64 fileBytes = QFileInfo(folder + QStringLiteral("/record-%1.tsv").arg(year)).size();
    if (fileBytes <= 0) {
        std::fprintf(stderr, "bench_year_file_memory: no record-%d.tsv in %s\n", year, argv[1]);
        return 1;
    }
    testing::RecordsServerProcess server(QStringLiteral(RECORDS_SERVER_PATH));
    if (!server.start(folder)) {
        std::fprintf(stderr, "bench_year_file_memory: the records server did not start\n");
        return 1;
    }
    QTemporaryDir cacheBase;
    auto cache = std::make_shared<RecordFileCache>(
        [path = cacheBase.path()]() -> QCoro::Task<QString> { co_return path; },
        std::make_shared<FixedYearClock>(year));
    RecordDataLoader loader(cache, std::make_unique<CurlHttpClient>(),
                            std::make_shared<FixedYearClock>(year), server.baseUrl(), year);
    if (!loadOnce("download", loader, fileBytes) ||
        !loadOnce("fresh cached copy", loader, fileBytes))
        return 1;
    return 0;
}
