/*
 * Tests the sample-data generator by running its executable into temporary folders and checking
 * the year files it writes. Each test calls generate, which always passes --out before the test's
 * own options, and reads files back whole through contents. The checks cover several things: the
 * same seed gives the same bytes, line totals add up across years, and the stats program's JSON
 * finds the output plausible. A rewrite must not disturb a reader of the old file, and a failed
 * rewrite must not lose it. Bad options must exit with code 2 and a usage message.
 */
#include "support/file_size_limit.h"
#include "support/program_run.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

using tallyscope::testing::runProgram;
using Run = tallyscope::testing::ProgramRun;

// Runs the generator with --out dir first and the test's options after it; the returned run
// carries the exit code and the captured output and error streams.
Run generate(const QString& dir, QStringList arguments) {
    return runProgram(QStringLiteral(SAMPLE_DATA_PATH),
                      QStringList{QStringLiteral("--out"), dir} + arguments);
}

// Reads a whole file. A file that cannot be opened yields an empty array, so a missing file looks
// like an empty one, and callers check isEmpty where that matters.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSampleData : public QObject {
    Q_OBJECT

private slots:
    void sameSeedSameBytes();
    void linesAddUp_data();
    void linesAddUp();
    void filesReadLikeRealOnes();
    void rewriteLeavesReadersTheOldFile();
    void failedWriteKeepsTheOldFile();
    void badArguments_data();
    void badArguments();
};

// Runs a and b with seed 1 and c with seed 2 over the same options. Both year files of a must be
// non-empty, equal byte for byte to b's, and differ from c's.
void TestSampleData::sameSeedSameBytes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList arguments{"--lines", "20000", "--from", "2024", "--to", "2025"};
    QCOMPARE(generate(dir.filePath("a"), arguments + QStringList{"--seed", "1"}).exitCode, 0);
    QCOMPARE(generate(dir.filePath("b"), arguments + QStringList{"--seed", "1"}).exitCode, 0);
    QCOMPARE(generate(dir.filePath("c"), arguments + QStringList{"--seed", "2"}).exitCode, 0);
    for (const QString name : {"record-2024.tsv", "record-2025.tsv"}) {
        const QByteArray first = contents(dir.filePath(QStringLiteral("a/") + name));
        // Without this, two missing files would compare equal as two empty arrays.
        QVERIFY(!first.isEmpty());
        QCOMPARE(contents(dir.filePath(QStringLiteral("b/") + name)), first);
        QVERIFY(contents(dir.filePath(QStringLiteral("c/") + name)) != first);
    }
}

// Each row gives the --lines total and the inclusive year range: one year, an odd total over three
// years, fewer lines than years, and zero lines.
void TestSampleData::linesAddUp_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    QTest::newRow("one year") << 1000 << 2024 << 2024;
    QTest::newRow("three years") << 30001 << 2024 << 2026;
    // Two lines over 2020 to 2024 leave at least three of the five year files empty, yet every one
    // of them must still exist.
    QTest::newRow("fewer lines than years") << 2 << 2020 << 2024;
    QTest::newRow("no lines") << 0 << 2024 << 2025;
}

// Checks that one file is written per year, that the newline counts across them sum to --lines,
// and that the folder holds nothing else.
void TestSampleData::linesAddUp() {
    QFETCH(int, lines);
    QFETCH(int, from);
    QFETCH(int, to);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run result = generate(dir.path(), {"--lines", QString::number(lines), "--from",
                                             QString::number(from), "--to", QString::number(to)});
    QCOMPARE(result.exitCode, 0);
    qsizetype total = 0;
    qsizetype previous = 0;
    for (int year = from; year <= to; ++year) {
        const QString path = dir.filePath(QStringLiteral("record-%1.tsv").arg(year));
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const QByteArray bytes = contents(path);
        // A non-empty file must end in a newline, so counting '\n' counts whole lines.
        QVERIFY(bytes.isEmpty() || bytes.endsWith('\n'));
        total += bytes.count('\n');
        // Growth is required only for totals of 1000 or more; for the first year previous is 0, so
        // that year just needs one line.
        if (lines >= 1000) {
            // Usage grows from year to year.
            QVERIFY(bytes.count('\n') > previous);
        }
        previous = bytes.count('\n');
    }
    QCOMPARE(total, qsizetype(lines));
    // QDir::count includes the . and .. entries, hence the minus 2; for 2020 to 2024 exactly five
    // files must remain.
    QCOMPARE(QDir(dir.path()).count() - 2, uint(to - from + 1));
}

// Generates 50,000 lines for 2024 and hands the file to the stats program. Its JSON summary is
// checked for the shape of real data, and its --records output for time order.
void TestSampleData::filesReadLikeRealOnes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(generate(dir.path(), {"--lines", "50000", "--from", "2024", "--to", "2024"}).exitCode,
             0);
    const Run stats = runProgram(QStringLiteral(STATS_PATH), {dir.filePath("record-2024.tsv")});
    QCOMPARE(stats.exitCode, 0);
    const QJsonObject counts = QJsonDocument::fromJson(stats.out).object();

    // Nearly every line is a record; the few others are the odd bad line.
    const int records = counts["records"].toInt();
    // Strict bounds: at least one and at most 99 of the 50,000 lines may fail to parse as records.
    QVERIFY2(records < 50000 && records > 49900, qPrintable(QString::number(records)));
    QCOMPARE(counts["years"].toArray(), (QJsonArray{QJsonArray{2024, records}}));
    QCOMPARE(counts["months"].toArray().size(), 12);
    const QJsonArray apps = counts["apps"].toArray();
    QVERIFY2(apps.size() >= 24 && apps.size() <= 100, qPrintable(QString::number(apps.size())));
    const QJsonArray users = counts["users"].toArray();
    QVERIFY2(users.size() >= 200, qPrintable(QString::number(users.size())));
    bool unknownUser = false;
    // Each users entry is a [name, count] pair; at least one name must be unknown.
    for (const QJsonValue& pair : users) {
        unknownUser = unknownUser || pair.toArray()[0].toString() == u"unknown";
    }
    QVERIFY(unknownUser);
    const QJsonArray os = counts["os"].toArray();
    QVERIFY2(os.size() >= 4, qPrintable(QString::number(os.size())));

    // Summer and the turn of the year are quieter than spring and autumn.
    QHash<QString, int> perMonth;
    for (const QJsonValue& pair : counts["months"].toArray()) {
        perMonth.insert(pair.toArray()[0].toString(), pair.toArray()[1].toInt());
    }
    QVERIFY(perMonth["2024-08"] < perMonth["2024-10"]);
    QVERIFY(perMonth["2024-12"] < perMonth["2024-11"]);

    // Chronological: the times of each frame never go back.
    const Run lines =
        runProgram(QStringLiteral(STATS_PATH), {"--records", dir.filePath("record-2024.tsv")});
    QCOMPARE(lines.exitCode, 0);
    QString lastLocal;
    QString lastUtc;
    int utcCount = 0;
    // Each --records line is one JSON object. The last time seen is kept apart for UTC and for
    // local records, since order is required only within each frame.
    for (const QByteArray& line : lines.out.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        const QString time = record["timestamp"].toString();
        QString& last = record["utc"].toBool() ? lastUtc : lastLocal;
        // Times are compared as strings, which follows time order as long as they share one
        // fixed-width ISO form.
        QVERIFY2(time >= last, qPrintable(time + QStringLiteral(" after ") + last));
        last = time;
        // With, say, 49,950 records, the UTC count must lie strictly between 999 and 12,487.
        utcCount += record["utc"].toBool() ? 1 : 0;
    }
    // Mostly local times, some in UTC.
    QVERIFY2(utcCount > records / 50 && utcCount < records / 4,
             qPrintable(QString::number(utcCount)));
}

// Keeps the file open and partly read while the generator rewrites it with another seed. The rest
// of the read must still match the old bytes, which holds only if the new contents arrive as a new
// file rather than over the old file's bytes.
void TestSampleData::rewriteLeavesReadersTheOldFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList arguments{"--lines", "5000", "--from", "2024", "--to", "2024"};
    QCOMPARE(generate(dir.path(), arguments + QStringList{"--seed", "1"}).exitCode, 0);
    const QString path = dir.filePath(QStringLiteral("record-2024.tsv"));
    const QByteArray before = contents(path);

    // A reader in the middle of the file, as the dashboard or the report tool may be.
    QFile reader(path);
    QVERIFY(reader.open(QIODevice::ReadOnly));
    const QByteArray head = reader.read(100);
    QCOMPARE(generate(dir.path(), arguments + QStringList{"--seed", "2"}).exitCode, 0);
    QCOMPARE(head + reader.readAll(), before);
    QVERIFY(contents(path) != before);
    QVERIFY(!contents(path).isEmpty());
}

// Rewrites an existing year file under a file-size limit. It expects exit 1, an error naming the
// file, the old bytes untouched, and no other file left in the folder.
void TestSampleData::failedWriteKeepsTheOldFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList arguments{"--lines", "5000", "--from", "2024", "--to", "2024"};
    QCOMPARE(generate(dir.path(), arguments + QStringList{"--seed", "1"}).exitCode, 0);
    const QString path = dir.filePath(QStringLiteral("record-2024.tsv"));
    const QByteArray before = contents(path);

    // Declared outside the inner block so the result outlives the limit object, whose scope ends
    // before any check runs.
    Run run;
    {
        // A nearly full disk: the new file cannot be written completely.
        const tallyscope::testing::FileSizeLimit limit(4096);
        run = generate(dir.path(), arguments + QStringList{"--seed", "2"});
    }
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("sample-data: " + QFile::encodeName(path) + ": "),
             run.err.constData());
    QCOMPARE(contents(path), before);
    // QDir::Hidden also lists dot files, so a leftover hidden file would fail this comparison as
    // well.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"record-2024.tsv"});
}

void TestSampleData::badArguments_data() {
    QTest::addColumn<QStringList>("arguments");

    // A run without --lines is rejected.
    QTest::newRow("no lines") << QStringList{};
    QTest::newRow("negative lines") << QStringList{"--lines", "-5"};
    QTest::newRow("non-numeric seed") << QStringList{"--lines", "5", "--seed", "x"};
    QTest::newRow("from after to") << QStringList{"--lines", "5", "--from", "2025", "--to", "2024"};
    QTest::newRow("year out of range") << QStringList{"--lines", "5", "--to", "10000"};
    QTest::newRow("unknown option") << QStringList{"--lines", "5", "--fast"};
    QTest::newRow("missing value") << QStringList{"--lines"};
}

// Every row must exit 2 and print the usage text. The output folder must not exist afterwards, so
// nothing was created before the arguments were rejected.
void TestSampleData::badArguments() {
    QFETCH(QStringList, arguments);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("out"));
    const Run result = generate(out, arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains("usage: sample-data"), result.err.constData());
    QVERIFY(!QFile::exists(out));
}

QTEST_GUILESS_MAIN(TestSampleData)
#include "tst_sample_data.moc"
