// One huge line through the year-file stream, as tallyscope-stats reads a file: the time grows
// with the line's length and no faster, and the stream holds no more of it than the longest line
// that can still make a record. Beside it, as many bytes of ordinary lines.

#include "data/records/usage_record.h"
#include "data/records/year_file_parser.h"
#include "data/records/year_file_stream.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

using namespace tallyscope;

namespace {

constexpr qint64 mebibyte = qint64(1) << 20;

// Feeds `size` bytes made of `start`, then `fill` repeated, then a line feed, the way a file
// read piece by piece arrives. Returns the largest the stream's buffer grew.
qsizetype feedLine(YearFileStream& stream, const QByteArray& start, char fill, qint64 size) {
    qsizetype largest = stream.bufferBytes();
    qint64 left = size;
    bool first = true;
    while (left > 0) {
        const std::span<char> space = stream.freeSpace();
        const qsizetype count = qsizetype(std::min<qint64>(left, stream.pieceBytes()));
        char* out = space.data();
        qsizetype filled = 0;
        if (first) {
            filled = std::min(start.size(), count);
            std::memcpy(out, start.constData(), std::size_t(filled));
            first = false;
        }
        std::memset(out + filled, fill, std::size_t(count - filled));
        if (left == count) {
            out[count - 1] = '\n';
        }
        stream.commit(count);
        left -= count;
        largest = std::max(largest, stream.bufferBytes());
    }
    stream.finish();
    return largest;
}

void report(benchmark::State& state, qint64 bytes, qsizetype largestBuffer) {
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["buffer_MiB"] = double(largestBuffer) / double(mebibyte);
}

// The time field is a time, so the stream may not skip the line at once: the rest is one field.
void BM_LongLineAfterTime(benchmark::State& state) {
    const qint64 size = state.range(0) * mebibyte;
    qsizetype largest = 0;
    for (auto _ : state) {
        RecordList records;
        YearFileStream stream(records);
        largest = std::max(largest, feedLine(stream, "2024-01-01 00:00:00\t", 'x', size));
        benchmark::DoNotOptimize(records.data());
    }
    report(state, size, largest);
}

// Five fields and then an endless operating system: a record until the bound says otherwise.
void BM_LongLineInSystemField(benchmark::State& state) {
    const qint64 size = state.range(0) * mebibyte;
    qsizetype largest = 0;
    for (auto _ : state) {
        RecordList records;
        YearFileStream stream(records);
        largest = std::max(largest,
                           feedLine(stream, "2024-01-01 00:00:00\tApp\tx\tuser\ty\t", 'x', size));
        benchmark::DoNotOptimize(records.data());
    }
    report(state, size, largest);
}

// As many bytes of ordinary lines, each a record; the records are dropped piece by piece so
// that only the reading is measured.
void BM_ShortLines(benchmark::State& state) {
    const qint64 size = state.range(0) * mebibyte;
    QByteArray piece;
    while (piece.size() < YearFileStream::defaultPieceBytes) {
        piece += "2024-03-05 10:00:00.123456\tReportViewer\t4.2.1\tuser1234\tx\tWindows 11\n";
    }
    piece.truncate(piece.lastIndexOf('\n') + 1);
    qsizetype largest = 0;
    for (auto _ : state) {
        RecordList records;
        YearFileStream stream(records);
        for (qint64 fed = 0; fed < size; fed += piece.size()) {
            std::memcpy(stream.freeSpace().data(), piece.constData(), std::size_t(piece.size()));
            stream.commit(piece.size());
            records.clear();
        }
        stream.finish();
        largest = std::max(largest, stream.bufferBytes());
    }
    report(state, size, largest);
}

} // namespace

// 64 MiB to 2 GiB, doubling.
BENCHMARK(BM_LongLineAfterTime)
    ->RangeMultiplier(2)
    ->Range(64, 2048)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LongLineInSystemField)
    ->RangeMultiplier(2)
    ->Range(64, 2048)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ShortLines)->Arg(64)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
