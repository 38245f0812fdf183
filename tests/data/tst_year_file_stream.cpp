/*
 * Checks that feeding a byte text to YearFileStream in pieces gives exactly the records that
 * parseYearFileUtf8 gives for the whole text. The check runs for many piece sizes and for one and
 * three threads. Each case builds a stream over a RecordList, hands it bytes with append, or with
 * freeSpace and commit, and calls finish before the list is read. Other cases check that lines
 * which cannot become records, or that pass YearFileParser::maxRecordBytes, keep the stream's
 * buffer near a bound rather than growing with the line.
 */
#include "data/records/year_file.h"
#include "data/records/year_file_stream.h"

#include <QtTest>

using namespace tallyscope;

namespace {

// Lines of every kind, valid and broken, with multi-byte and invalid sequences.
const QByteArray mixedLines = "2024-03-05 10:00:00\tAppA\tx\tjdoe\ty\tmacOS\n"
                              "2024-03-05T10:00Z\tApp\xC3\xA9\t\tu\xF0\x9F\x98\x80\t\tos\r\n"
                              "2024-03-06\tBad\xC3\t\tu\xE2\x82\t\tos\xC3\n"
                              "\xEF\xBB\xBF"
                              "2024-03-07\tBom\t\tu\t\t\xED\xA0\x80\n"
                              "\n\n"
                              "not a record\n"
                              "  2024-03-08  10:00 \t\xFF\xFE\t\t\t\t\n";

// Times that are long but still times: a long fraction, long runs of white space.
QByteArray longTimes() {
    // The first line has a 5000-digit fraction with an offset. The second has 3000 spaces, 3000
    // vertical tabs between date and time, and 3000 carriage returns before the tab. The third has
    // a byte order mark, then 2000 repeats of a three-byte sequence before the date;
    // longTimesAreKept expects all three to be records.
    return "2024-03-05 10:00:00." + QByteArray(5000, '7') + "+01:00\tFraction\t\tu\t\tos\n" +
           QByteArray(3000, ' ') + "2024-03-05" + QByteArray(3000, '\v') + "10:00" +
           QByteArray(3000, '\r') + "\tSpaces\t\tu\t\tos\n" + "\xEF\xBB\xBF" +
           QByteArray("\xE2\x80\x83").repeated(2000) + "2024-03-05\tWide\t\tu\t\tos\n";
}

// Without threads, and with more batches in flight than this machine has cores.
constexpr int threadCounts[] = {1, 3};

// The whole text goes in with one append. finish ends the stream before the list is returned, so
// the caller only ever sees the completed result.
RecordList streamed(const QByteArray& bytes, qsizetype pieceBytes, int threads = 1) {
    RecordList records;
    YearFileStream stream(records, pieceBytes, RecordTexts::instance(), threads);
    stream.append(bytes);
    stream.finish();
    return records;
}

// Apps in record order; comparing these first makes a failure print readable names before the full
// record equality is checked.
QStringList appsOf(const RecordList& records) {
    QStringList apps;
    for (const UsageRecord& record : records) {
        apps << record.app();
    }
    return apps;
}

} // namespace

class TestYearFileStream : public QObject {
    Q_OBJECT

private slots:
    void piecesGiveTheRecordsOfTheWhole_data();
    void piecesGiveTheRecordsOfTheWhole();
    void longLinesCostNoMemory_data();
    void longLinesCostNoMemory();
    void longTimesAreKept();
    void committedPiecesOfAnySize();
    void linesBeyondTheBoundMakeNoRecord_data();
    void linesBeyondTheBoundMakeNoRecord();
};

// Sizes from one byte to 65536 put piece borders inside multi-byte sequences, CR LF pairs and
// fields; with pieces of 1, every byte boundary is a border.
void TestYearFileStream::piecesGiveTheRecordsOfTheWhole_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("pieceBytes");

    // 200 copies make the text longer than the largest piece, 65536 bytes.
    const QByteArray many = mixedLines.repeated(200);
    // The 5000-byte application field is longer than every piece up to 1000; its last copy below
    // ends the text with no line feed.
    const QByteArray longValid = "2024-03-09\t" + QByteArray(5000, 'L') + "\t\tu\t\tos";
    for (const qsizetype piece : {1, 2, 7, 64, 1000, 65536}) {
        QTest::addRow("mixed, pieces of %lld", qlonglong(piece)) << many << piece;
        QTest::addRow("no final line feed, pieces of %lld", qlonglong(piece))
            << many + "2024-03-09\ta\t\tb\t\tc\xE2\x82" << piece;
        // A valid line longer than a piece must be held whole until its sixth tab.
        QTest::addRow("long valid lines, pieces of %lld", qlonglong(piece))
            << mixedLines + longValid + "\n" + mixedLines + longValid + "\r\n" + longValid << piece;
    }
    // Only two sizes here: 16 splits each 3000-byte run into many pieces, 1000 into a few.
    for (const qsizetype piece : {16, 1000}) {
        QTest::addRow("long times, pieces of %lld", qlonglong(piece)) << longTimes() << piece;
    }
    // Edge cases: no bytes at all, 1000 empty lines with no record, and one short line given a
    // single 20-byte piece.
    QTest::newRow("empty") << QByteArray() << qsizetype(64);
    QTest::newRow("line feeds only") << QByteArray(1000, '\n') << qsizetype(64);
    QTest::newRow("a piece exactly") << QByteArray("2024-03-05\ta\t\tb\t\t\n") << qsizetype(20);
}

void TestYearFileStream::piecesGiveTheRecordsOfTheWhole() {
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, pieceBytes);

    // The whole-text parse is the reference; every thread count must match it.
    const RecordList expected = parseYearFileUtf8(bytes);
    for (const int threads : threadCounts) {
        const RecordList actual = streamed(bytes, pieceBytes, threads);
        QCOMPARE(appsOf(actual), appsOf(expected));
        QVERIFY(actual == expected);
    }
}

void TestYearFileStream::longLinesCostNoMemory_data() {
    QTest::addColumn<QByteArray>("longLine");
    QTest::addColumn<QStringList>("apps");

    const QByteArray mega(1 << 20, 'x');
    // Nothing in these lines can make them records once their start has been seen.
    QTest::newRow("text without tabs") << mega << QStringList{"before", "after"};
    QTest::newRow("digits, then a letter")
        << QByteArray(1 << 20, '7') + "x" << QStringList{"before", "after"};
    QTest::newRow("no time before the first tab")
        << "2024-03-05 10:00 oops\t" + mega << QStringList{"before", "after"};
    // A record is complete at its sixth tab; what follows it is never kept.
    QTest::newRow("endless seventh field")
        << "2024-03-05\tLong\t\tu\t\tos\t" + mega << QStringList{"before", "Long", "after"};
    QTest::newRow("endless seventh field, tabs in it")
        << "2024-03-05\tLong\t\tu\t\tos\t" + QByteArray(1 << 18, '\t') + mega
        << QStringList{"before", "Long", "after"};
}

void TestYearFileStream::longLinesCostNoMemory() {
    QFETCH(QByteArray, longLine);
    QFETCH(QStringList, apps);

    // The long line appears twice, the second time at the very end with no line feed, so it is
    // checked both mid-stream and at finish.
    const QByteArray bytes = "2024-03-05\tbefore\t\tu\t\tos\n" + longLine +
                             "\n2024-03-05\tafter\t\tu\t\tos\n" + longLine;
    for (const int threads : threadCounts) {
        RecordList records;
        YearFileStream stream(records, 4096, RecordTexts::instance(), threads);
        stream.append(bytes);
        stream.finish();
        // Where the long line is a record it shows up twice, e.g. endless seventh field gives
        // before, Long, after, Long.
        QCOMPARE(appsOf(records),
                 apps + (apps.contains("Long") ? QStringList{"Long"} : QStringList{}));
        QVERIFY(records == parseYearFileUtf8(bytes));
        // With 4096-byte pieces the buffer may hold the batch plus 16384 bytes, far below the
        // 1048576-byte line it skipped.
        QVERIFY2(stream.bufferBytes() <= stream.batchBytes() + 4 * 4096,
                 qPrintable(QString::number(stream.bufferBytes())));
    }
}

void TestYearFileStream::longTimesAreKept() {
    for (const int threads : threadCounts) {
        QCOMPARE(appsOf(streamed(longTimes(), 16, threads)),
                 (QStringList{"Fraction", "Spaces", "Wide"}));
    }
}

void TestYearFileStream::committedPiecesOfAnySize() {
    // A reader hands over what each read gave: pieces of varying size, short ones too.
    const QByteArray bytes = mixedLines.repeated(50) + "2024-03-10\tlast\t\tu\t\tos";
    for (const int threads : threadCounts) {
        RecordList records;
        YearFileStream stream(records, 256, RecordTexts::instance(), threads);
        qsizetype at = 0;
        // Each commit is the smallest of what is left, step % 300 + 1 and the free space: 1 byte
        // at step 0, 300 at step 299, 1 again at step 300.
        for (int step = 0; at < bytes.size(); ++step) {
            const std::span<char> space = stream.freeSpace();
            // freeSpace must always offer at least one full piece, whatever was committed before.
            QVERIFY(qsizetype(space.size()) >= stream.pieceBytes());
            const qsizetype count =
                std::min<qsizetype>({bytes.size() - at, step % 300 + 1, qsizetype(space.size())});
            // Bytes are copied into the stream's own space first; commit then tells it how many of
            // them are valid.
            std::memcpy(space.data(), bytes.constData() + at, std::size_t(count));
            stream.commit(count);
            at += count;
        }
        stream.finish();
        QVERIFY(records == parseYearFileUtf8(bytes));
        // The text ends without a line feed, so "last" only appears if finish handles the
        // unterminated line.
        QCOMPARE(appsOf(records).last(), QStringLiteral("last"));
    }
}

void TestYearFileStream::linesBeyondTheBoundMakeNoRecord_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("record");

    // The cases sit on either side of the bound: start plus bound - start.size() bytes is exactly
    // bound bytes, and one more byte passes it.
    constexpr qsizetype bound = YearFileParser::maxRecordBytes;
    const QByteArray start = "2024-03-05\tLong\t\tu\t\t";
    // Up to the sixth tab or the line's end: what follows the sixth tab never counts.
    QTest::newRow("system field up to the bound")
        << start + QByteArray(bound - start.size(), 'x') << true;
    QTest::newRow("system field one byte beyond")
        << start + QByteArray(bound - start.size() + 1, 'x') << false;
    QTest::newRow("system field far beyond") << start + QByteArray(3 * bound, 'x') << false;
    // The seventh field is twice the bound long, but only the bytes up to the sixth tab count,
    // which is exactly the bound.
    QTest::newRow("up to the bound, then a seventh field")
        << start + QByteArray(bound - start.size(), 'x') + "\t" + QByteArray(2 * bound, 'y')
        << true;
    // The application field alone is bound bytes, so the line up to its sixth tab exceeds the
    // bound.
    QTest::newRow("application field beyond")
        << "2024-03-05\t" + QByteArray(bound, 'a') + "\t\tu\t\tos" << false;
    QTest::newRow("fraction beyond")
        << "2024-03-05 10:00:00." + QByteArray(bound, '7') + "\tApp\t\tu\t\tos" << false;
}

// A line that could still be a record is held only up to the bound; beyond it, it is no record
// in the stream as in the whole text, and the stream's memory stays near the bound.
void TestYearFileStream::linesBeyondTheBoundMakeNoRecord() {
    QFETCH(QByteArray, line);
    QFETCH(bool, record);

    const QByteArray bytes =
        "2024-03-05\tbefore\t\tu\t\tos\n" + line + "\n2024-03-05\tafter\t\tu\t\tos\n" + line;
    const QStringList expected =
        record ? QStringList{"before", "Long", "after", "Long"} : QStringList{"before", "after"};
    // Both a small piece and the default piece size, so the bound holds whatever the piece size.
    for (const qsizetype piece : {qsizetype(4096), YearFileStream::defaultPieceBytes}) {
        for (const int threads : threadCounts) {
            RecordList records;
            YearFileStream stream(records, piece, RecordTexts::instance(), threads);
            stream.append(bytes);
            stream.finish();
            QCOMPARE(appsOf(records), expected);
            QVERIFY(records == parseYearFileUtf8(bytes));
            // The allowance grows with the piece size: twice the record bound plus two pieces plus
            // one batch.
            QVERIFY2(stream.bufferBytes() <=
                         2 * (YearFileParser::maxRecordBytes + 2 * piece + stream.batchBytes()),
                     qPrintable(QString::number(stream.bufferBytes())));
        }
    }
}

QTEST_GUILESS_MAIN(TestYearFileStream)
#include "tst_year_file_stream.moc"
