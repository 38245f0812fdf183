#include "fuzz_targets.h"

#include "core/string_extension.h"
#include "data/records/timestamp.h"
#include "data/records/utf8_text.h"
#include "data/records/year_file.h"
#include "data/records/year_file_stream.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace tallyscope::fuzzing {

namespace {

// The text a downloaded year file was decoded to before the byte path existed; parsing it
// is the reference every byte path must match.
RecordList decodedFirst(QByteArrayView bytes, RecordTexts& texts) {
    QStringDecoder decoder = utf8Decoder();
    const QString text = decoder.decode(bytes);
    return parseYearFile(text, texts);
}

// A local timestamp denotes an instant at most a day away from its wall-clock value.
constexpr std::int64_t localMargin = 2 * Timestamp::microsPerDay;
constexpr std::int64_t maxMicros = Timestamp::maxDaysFromEpoch * Timestamp::microsPerDay;

void requireSound(const RecordList& records, const RecordTexts& texts) {
    for (const UsageRecord& record : records) {
        const std::int64_t micros = record.timestamp().micros();
        const std::int64_t limit = record.timestamp().isUtc() ? maxMicros : maxMicros + localMargin;
        require(micros >= -limit && micros <= limit, "every timestamp lies in range");
        const Timestamp::Civil civil = record.timestamp().civil();
        require(civil.month >= 1 && civil.month <= 12 && civil.day >= 1 && civil.day <= 31,
                "calendar fields are in range");
        for (const QString& text :
             {texts.apps().text(record.appId()), texts.users().text(record.userId()),
              texts.oses().text(record.osId())}) {
            require(trimWhiteSpace(text).size() == text.size(), "texts are trimmed");
        }
    }
}

} // namespace

void yearFileBytes(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    RecordTexts texts;
    const RecordList expected = decodedFirst(bytes, texts);
    // Now and then cut into two to four pieces for threads, so that the cuts fall at
    // different lines; a thread costs more than most inputs do.
    const int threads = size % 8 == 7 ? 2 + int(size / 8 % 3) : 1;
    const RecordList actual = parseYearFileUtf8(bytes, threads, texts);
    require(actual == expected, "the byte path gives the records of decoding first");
    requireSound(actual, texts);
}

void yearFilePieces(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return;
    }
    const QByteArrayView input(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
    // A line of no record up to the boundary, which then falls `offset` bytes into the input.
    const qsizetype offset = (data[0] | data[1] << 8) % (input.size() + 1);
    QByteArray bytes(YearFileStream::defaultPieceBytes - offset, 'x');
    bytes.back() = '\n';
    bytes += input;

    RecordTexts texts;
    const RecordList expected = parseYearFileUtf8(bytes, 1, texts);
    RecordList streamed;
    YearFileStream stream(streamed, YearFileStream::defaultPieceBytes, texts);
    stream.append(bytes);
    stream.finish();
    require(streamed == expected, "pieces of 64 KiB give the records of the whole");

    // Small pieces make most lines longer than a piece, which are decided early.
    RecordList small;
    YearFileStream smallStream(small, 1 + data[0] % 32, texts);
    smallStream.append(input);
    smallStream.finish();
    require(small == parseYearFileUtf8(input, 1, texts),
            "small pieces give the records of the whole");

    // Small pieces in batches on threads, joined in order.
    RecordList batched;
    YearFileStream batchedStream(batched, 1 + data[1] % 32, texts, 2);
    batchedStream.append(input);
    batchedStream.finish();
    require(batched == small, "batches on threads give the records of one thread");
}

} // namespace tallyscope::fuzzing
