#include "data/records/year_file.h"

#include "data/records/response_lines.h"
#include "data/records/year_file_parser.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include <QFuture>
#include <QScopeGuard>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

namespace tallyscope {

namespace {

// The shortest line that makes a record: an eight-digit date and five tabs.
constexpr qsizetype shortestRecordLine = 13;
// Below this many bytes a piece costs a thread more than it saves.
constexpr qsizetype minPieceBytes = qsizetype(1) << 20;

// Room for every record the text can hold: one per line, and never more than
// the shortest valid line allows, however many empty lines there are.
std::size_t recordsBound(qsizetype feeds, qsizetype length) {
    return static_cast<std::size_t>(std::min(feeds + 1, length / (shortestRecordLine + 1) + 1));
}

// Line feeds in [data, data + size), sixteen bytes at a time where SSE2 is there: each
// match subtracts one from its byte's counter, and the counters are summed before any
// can wrap.
qsizetype countFeeds(const char* data, qsizetype size) noexcept {
    qsizetype count = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (size - i >= 16) {
        __m128i counters = zero;
        const qsizetype stop = std::min(size - 15, i + 255 * 16);
        for (; i < stop; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, feed));
        }
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; i < size; ++i) {
        count += data[i] == '\n';
    }
    return count;
}

void parsePiece(const char* begin, const char* end, RecordList& records, RecordTexts& texts) {
    YearFileParser parser(texts);
    const char* const rest = parser.parseLines(begin, end, records);
    if (rest != end) {
        parser.parseLine(rest, end, records);
    }
}

int threadsFor(qsizetype size) {
    const auto cores = static_cast<qsizetype>(std::max(1, QThread::idealThreadCount()));
    return static_cast<int>(std::clamp<qsizetype>(size / minPieceBytes, 1, cores));
}

// A piece parsed on the pool; the bound of its records is known first, so the whole list can
// be reserved before any piece is parsed.
struct Piece {
    const char* begin = nullptr;
    const char* end = nullptr;
    std::size_t bound = 0;
    RecordList records;
    std::exception_ptr failure;
};

void parseLines(QStringView text, UsageRecord::Caches& caches, RecordList& records) {
    for (const QStringView line : splitResponseLines(text)) {
        if (auto record = UsageRecord::tryParse(line, caches)) {
            records.push_back(*record);
        }
    }
}

} // namespace

RecordList parseYearFile(QStringView text, RecordTexts& texts) {
    RecordList records;
    records.reserve(recordsBound(text.count(u'\n'), text.size()));
    UsageRecord::Caches caches(texts);
    parseLines(text, caches, records);
    return records;
}

RecordList parseYearFileUtf8(QByteArrayView bytes, int threads, RecordTexts& texts) {
    RecordList records;
    appendYearFileUtf8(bytes, records, threads, texts);
    return records;
}

void appendYearFileUtf8(QByteArrayView bytes, RecordList& records, int threads,
                        RecordTexts& texts) {
    const char* const data = bytes.data();
    const qsizetype size = bytes.size();
    // An empty view may have no data pointer at all, and the piece search below needs one.
    if (size == 0) {
        return;
    }
    if (threads <= 0) {
        threads = threadsFor(size);
    }
    // Pieces end just after a line feed, so no line is split between two of them.
    std::vector<const char*> cuts{data};
    for (int i = 1; i < threads; ++i) {
        const char* nominal = std::max(data + size / threads * i, cuts.back());
        const void* feed = std::memchr(nominal, '\n', std::size_t(data + size - nominal));
        cuts.push_back(feed != nullptr ? static_cast<const char*>(feed) + 1 : data + size);
    }
    cuts.push_back(data + size);

    const qsizetype firstLength = cuts[1] - data;
    std::size_t bound = records.size() + recordsBound(countFeeds(data, firstLength), firstLength);
    if (cuts.size() == 2) {
        records.reserve(bound);
        parsePiece(data, data + size, records, texts);
        return;
    }

    std::vector<Piece> pieces(cuts.size() - 2);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        pieces[k].begin = cuts[k + 1];
        pieces[k].end = cuts[k + 2];
    }
    // The feeds are counted on every core (this thread takes part), then the whole list is
    // reserved once.
    QtConcurrent::blockingMap(pieces, [](Piece& piece) {
        const qsizetype length = piece.end - piece.begin;
        piece.bound = recordsBound(countFeeds(piece.begin, length), length);
    });
    for (const Piece& piece : pieces) {
        bound += piece.bound;
    }
    records.reserve(bound);
    {
        std::vector<QFuture<void>> parsing;
        // Every piece's parse is done before the pieces go, also when this thread fails;
        // waiting runs a piece here that the pool had not started yet.
        const auto waitForPieces = qScopeGuard([&parsing] {
            for (QFuture<void>& future : parsing) {
                future.waitForFinished();
            }
        });
        for (Piece& piece : pieces) {
            parsing.push_back(QtConcurrent::run([&piece, &texts] {
                try {
                    piece.records.reserve(piece.bound);
                    parsePiece(piece.begin, piece.end, piece.records, texts);
                } catch (...) {
                    piece.failure = std::current_exception();
                }
            }));
        }
        parsePiece(data, cuts[1], records, texts);
    }
    for (Piece& piece : pieces) {
        if (piece.failure) {
            std::rethrow_exception(piece.failure);
        }
        records.insert(records.end(), piece.records.begin(), piece.records.end());
        piece.records = RecordList();
    }
}

QString yearFileName(int year) {
    return QStringLiteral("record-%1.tsv").arg(year);
}

} // namespace tallyscope
