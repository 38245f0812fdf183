/*
 * Checks Utf8Text against Qt's stateless UTF-8 decoder. Lenient construction must give exactly the
 * bytes that decoding and re-encoding gives, and strict construction must give a value only for
 * valid input. Each data-driven slot pairs a `_data` table with a body. Large rows check that
 * repair done piece by piece leaves no seams. A manual loop feeds pieces cut by utf8PieceEnd, and
 * year-file parsing of lenient bytes is compared with parsing the decoded string. Inputs come from
 * fixed seeds, so a failing row repeats exactly.
 */
#include "data/records/utf8_text.h"
#include "data/records/year_file.h"

#include <QStringDecoder>
#include <QtTest>

#include <random>

using namespace tallyscope;

namespace {

// U+FFFD encoded as UTF-8. Expected outputs repeat it once for each invalid byte, as the rows
// below show.
const QByteArray replacement = "\xEF\xBF\xBD";

// How year-file text was decoded before it was kept as bytes: stateless, byte-order mark kept.
QString decodedAsBefore(const QByteArray& bytes) {
    // Without ConvertInitialBom the decoder would drop a leading byte-order mark, and the rows
    // that keep one would no longer match the lenient bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// Random bytes that are mostly text: line feeds, ASCII, whole and broken multi-byte
// sequences, so that invalid ones sit right before and after many line feeds.
QByteArray noisyText(qsizetype size, unsigned seed) {
    // A fixed seed gives the same bytes on every run and platform, so a failing row can be
    // replayed.
    std::mt19937 random(seed);
    // These mix line feeds and ASCII with the kinds of sequences the lenientAndStrict rows name:
    // whole, truncated, overlong, surrogate, never-occurring and lone continuation bytes, plus a
    // byte-order mark mid-text. Each is picked with equal chance.
    const QByteArrayList pieces = {
        "\n",   "a",    "tab\t",        "\xC3\xA9", "\xF0\x9F\x98\x80", "\xE2\x82",
        "\xC3", "\xFF", "\xED\xA0\x80", "\xC0\xAF", "\x80\x80",         "\xEF\xBB\xBF"};
    QByteArray out;
    // The output may overshoot size by a few bytes, because whole pieces are appended; callers
    // only need at least size bytes.
    while (out.size() < size)
        out += pieces[random() % pieces.size()];
    return out;
}

// A year file with lines of every kind, valid and broken, repeated `times`.
QByteArray mixedYearFile(int times) {
    // One block holds a good record, a CRLF line with multi-byte text, fields with broken
    // sequences, an encoded surrogate, an empty line, a line that is not a record and a field of
    // bytes that never occur. Both parse paths must therefore agree on which lines they keep.
    const QByteArray mixed = "2024-03-05 10:00:00\tAppA\tx\tjdoe\ty\tmacOS\n"
                             "2024-03-05T10:00Z\tApp\xC3\xA9\t\tu\xF0\x9F\x98\x80\t\tos\r\n"
                             "2024-03-06\tBad\xC3\t\tu\xE2\x82\t\tos\xC3\n"
                             "2024-03-07\tBom\t\tu\t\t\xED\xA0\x80\n"
                             "\n"
                             "not a record\n"
                             "2024-03-08\t\xFF\xFE\t\t\t\t\n";
    // Only the very start carries a byte-order mark. The decoded path keeps it as U+FEFF, and
    // parseYearFileUtf8 sees the raw bytes, so both must treat it alike.
    QByteArray out = "\xEF\xBB\xBF";
    for (int i = 0; i < times; ++i)
        out += mixed;
    return out;
}

} // namespace

class TestUtf8Text : public QObject {
    Q_OBJECT

private slots:
    void lenientAndStrict_data();
    void lenientAndStrict();
    void repairAcrossPieces_data();
    void repairAcrossPieces();
    void piecesCutAtSequenceEnds_data();
    void piecesCutAtSequenceEnds();
    void fromStringYieldsValidBytes();
    void parsedBytesMatchDecodedText_data();
    void parsedBytesMatchDecodedText();
};

void TestUtf8Text::lenientAndStrict_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected"); // lenient; the input itself when valid

    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("ASCII") << QByteArray("2024-03-05\tApp\n") << QByteArray("2024-03-05\tApp\n");
    QTest::newRow("two, three and four bytes")
        << QByteArray("Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80")
        << QByteArray("Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80");
    QTest::newRow("byte-order mark kept")
        << QByteArray("\xEF\xBB\xBFx\n") << QByteArray("\xEF\xBB\xBFx\n");
    QTest::newRow("largest code point and noncharacter")
        << QByteArray("\xF4\x8F\xBF\xBF\xEF\xBF\xBF") << QByteArray("\xF4\x8F\xBF\xBF\xEF\xBF\xBF");

    // Every byte of an invalid sequence becomes one U+FFFD.
    QTest::newRow("byte that never occurs") << QByteArray("a\xFF"
                                                          "b")
                                            << "a" + replacement + "b";
    QTest::newRow("lone continuation byte") << QByteArray("\x80") << replacement;
    QTest::newRow("truncated at the end, two bytes")
        << QByteArray("Caf\xC3") << "Caf" + replacement;
    QTest::newRow("truncated at the end, four bytes")
        << QByteArray("x\xF0\x9F\x98") << "x" + replacement.repeated(3);
    QTest::newRow("truncated before a line feed")
        << QByteArray("\xE2\x82\nz") << replacement.repeated(2) + "\nz";
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << replacement.repeated(2);
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << replacement.repeated(3);
    QTest::newRow("high surrogate") << QByteArray("\xED\xA0\x80") << replacement.repeated(3);
    QTest::newRow("low surrogate") << QByteArray("\xED\xBF\xBF") << replacement.repeated(3);
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << replacement.repeated(4);
    QTest::newRow("byte-order mark, then invalid")
        << QByteArray("\xEF\xBB\xBF\xFF") << "\xEF\xBB\xBF" + replacement;
}

void TestUtf8Text::lenientAndStrict() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    // A row is valid exactly when its expected bytes equal its input, so the table needs no
    // separate validity column.
    const bool valid = bytes == expected;

    const Utf8Text lenient = Utf8Text::lenient(bytes);
    QCOMPARE(lenient.bytes(), expected);
    QCOMPARE(lenient.isEmpty(), expected.isEmpty());
    // These two checks tie lenient repair to Qt's decoder for every row, both as text and as
    // re-encoded bytes.
    QCOMPARE(lenient.toString(), decodedAsBefore(bytes));
    QCOMPARE(lenient.bytes(), decodedAsBefore(bytes).toUtf8());
    // The round trip through toString and fromString must give an equal value, byte-order mark and
    // replacements included.
    QCOMPARE(Utf8Text::fromString(lenient.toString()), lenient);

    const std::optional<Utf8Text> strict = Utf8Text::strict(bytes);
    QCOMPARE(strict.has_value(), valid);
    // For invalid input, the only strict check is that no value comes back.
    if (!valid)
        return;
    QCOMPARE(*strict, lenient);
    // An empty QByteArray may have no data of its own to point at, so the shared-data check is
    // skipped for it.
    if (!bytes.isEmpty()) {
        // Valid bytes are taken over, not copied.
        QVERIFY(lenient.bytes().constData() == bytes.constData());
        QVERIFY(strict->bytes().constData() == bytes.constData());
    }
}

void TestUtf8Text::repairAcrossPieces_data() {
    QTest::addColumn<QByteArray>("bytes");

    // Invalid bytes are repaired piece by piece; the seams must not show.
    QTest::newRow("noisy text") << noisyText(400'000, 1);
    QTest::newRow("noisy text, other seed") << noisyText(300'001, 7);
    // A 150 000-byte line has invalid bytes inside it and a lone four-byte lead at the very end,
    // so repair cannot rely on cutting at line feeds.
    QTest::newRow("line longer than a piece")
        << "ok\n" + QByteArray(150'000, 'L') + "\xC3\xE2\x82" + QByteArray(70'000, 'M') + "\xF0";
    // The first 150 000 bytes are valid ("line\n" is five bytes, repeated 30 000 times), so the
    // only invalid byte comes after a long valid stretch.
    QTest::newRow("invalid only after a valid piece")
        << QByteArray("line\n").repeated(30'000) + "\xFF\n" + QByteArray("line\n").repeated(30'000);
}

void TestUtf8Text::repairAcrossPieces() {
    QFETCH(QByteArray, bytes);
    const QString decoded = decodedAsBefore(bytes);
    // Every row must contain something to repair; otherwise this slot would pass without
    // exercising repair at all.
    QVERIFY(decoded.contains(QChar::ReplacementCharacter));

    const Utf8Text text = Utf8Text::lenient(bytes);
    QCOMPARE(text.bytes(), decoded.toUtf8());
    // The repaired bytes must themselves pass strict validation.
    QVERIFY(Utf8Text::strict(text.bytes()));
}

void TestUtf8Text::piecesCutAtSequenceEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("largestPiece");

    // With every line feed replaced, utf8PieceEnd can only cut at sequence ends.
    QByteArray noFeeds = noisyText(20'000, 3);
    noFeeds.replace('\n', "x");
    QTest::newRow("noisy text, pieces up to 7 bytes") << noisyText(20'000, 5) << 7;
    QTest::newRow("no line feeds, pieces up to 5 bytes") << noFeeds << 5;
    QTest::newRow("no line feeds, pieces up to 300 bytes") << noFeeds << 300;
    // Valid one-, two-, three- and four-byte sequences cut into pieces of up to 6 bytes get split
    // at every offset.
    QTest::newRow("valid text") << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
                                              "a")
                                       .repeated(999)
                                << 6;
}

// Text that arrives in pieces of any size, cut where utf8PieceEnd says and the rest carried
// into the next piece, is repaired and checked exactly as the whole.
void TestUtf8Text::piecesCutAtSequenceEnds() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, largestPiece);
    std::mt19937 random(11);
    QByteArray repaired;
    bool valid = true;
    QByteArray carried;
    for (qsizetype at = 0; at < bytes.size();) {
        // A piece's size is random in 1..largestPiece and clipped to the bytes left; bytes carried
        // from the previous piece go in front of it.
        const qsizetype size = std::min<qsizetype>(random() % largestPiece + 1, bytes.size() - at);
        QByteArray piece = carried + bytes.mid(at, size);
        at += size;
        // The last piece is taken whole because nothing follows it; every other piece ends where
        // utf8PieceEnd says.
        const qsizetype end = at == bytes.size() ? piece.size() : utf8PieceEnd(piece);
        // At most three bytes may be carried, the longest incomplete start of a four-byte
        // sequence; for example, a piece ending in F0 9F 98 carries all three.
        QVERIFY(end >= piece.size() - 3);
        carried = piece.sliced(end);
        piece.truncate(end);
        // The validity of each piece, combined with AND, must equal the validity of the whole.
        // This holds only if no cut splits a valid sequence.
        valid = valid && QByteArrayView(piece).isValidUtf8();
        repaired += Utf8Text::lenient(piece).bytes();
    }
    // The concatenated repairs must equal repairing the whole, so no cut may change the number of
    // replacements.
    QCOMPARE(repaired, Utf8Text::lenient(bytes).bytes());
    QCOMPARE(valid, QByteArrayView(bytes).isValidUtf8());
}

void TestUtf8Text::fromStringYieldsValidBytes() {
    // The string holds a byte-order mark, an accented letter, a tab, a surrogate pair and CRLF.
    // fromString must keep all of them, the leading U+FEFF included.
    const QString withBom = QStringLiteral("\uFEFFZo\u00eb\t\U0001F600\r\n");
    const Utf8Text text = Utf8Text::fromString(withBom);
    QCOMPARE(text.bytes(), withBom.toUtf8());
    QCOMPARE(text.toString(), withBom);

    QString loneSurrogate = QStringLiteral("a");
    // An unpaired high surrogate has no UTF-8 form. The test asks only that the bytes come out
    // valid and the leading 'a' survive, not what replaces the surrogate.
    loneSurrogate += QChar(0xD800);
    const Utf8Text repaired = Utf8Text::fromString(loneSurrogate);
    QVERIFY(Utf8Text::strict(repaired.bytes()));
    QVERIFY(repaired.bytes().startsWith('a'));

    QVERIFY(Utf8Text().isEmpty());
    // A default-constructed value equals one made from a null QString.
    QCOMPARE(Utf8Text(), Utf8Text::fromString(QString()));
}

void TestUtf8Text::parsedBytesMatchDecodedText_data() {
    QTest::addColumn<QByteArray>("bytes");

    // 3000 repetitions of the seven-line block make a large input with every kind of line.
    QTest::newRow("mixed lines") << mixedYearFile(3000);
    // The file ends inside a three-byte sequence, with no final line feed.
    QTest::newRow("truncated at the end") << mixedYearFile(2) + "2024-03-09\ta\t\tb\t\tc\xE2\x82";
    QTest::newRow("valid only") << QByteArray("\xEF\xBB\xBF"
                                              "2024-03-05\tApp\t\tu\t\tos\r\n")
                                       .repeated(1000);
}

// The loader parses the lenient bytes; it must get the records the decoded text gave.
void TestUtf8Text::parsedBytesMatchDecodedText() {
    QFETCH(QByteArray, bytes);

    // The expected records come from the old path: decode to QString, then parse.
    const RecordList expected = parseYearFile(decodedAsBefore(bytes));
    // The row must produce records, so that comparing two empty lists cannot pass by accident.
    QVERIFY(!expected.empty());
    const RecordList actual = parseYearFileUtf8(Utf8Text::lenient(bytes).bytes());
    // Sizes are compared first, so a mismatch reports the counts before the full list comparison.
    QCOMPARE(actual.size(), expected.size());
    QVERIFY(actual == expected);
}

QTEST_GUILESS_MAIN(TestUtf8Text)
#include "tst_utf8_text.moc"
