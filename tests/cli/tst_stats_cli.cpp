/*
 * Tests the tallyscope-stats program end to end: each test runs its executable, mostly through
 * runStats, and checks the exit code, standard output and standard error, byte for byte or as
 * parsed JSON. initTestCase writes the two fixture year files once into m_dir. Tests refer to
 * these files through the {a} and {b} placeholders that withFiles replaces, and write further
 * files into the same folder as needed. The cases cover the JSON and CSV summaries, the --records
 * listing, filters, option errors, unreadable or changing input, memory under an address-space
 * limit, agreement with the in-process RecordIndex, and identical output for any thread count.
 */
#include "support/program_run.h"
#include "support/view_filter.h"

#include "data/aggregates/record_filter.h"
#include "data/aggregates/record_index.h"
#include "data/aggregates/view_csv.h"
#include "data/records/timestamp.h"
#include "data/records/year_file_parser.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

// Lets RecordFilter travel as a QTest data column in matchesTheDashboardIndex.
Q_DECLARE_METATYPE(tallyscope::RecordFilter)

namespace {

using namespace tallyscope;
using Run = tallyscope::testing::ProgramRun;

// outputFile is forwarded to runProgram; only failedOutputIsAnError passes one.
Run runStats(const QStringList& arguments, const QString& outputFile = {}) {
    return tallyscope::testing::runProgram(QStringLiteral(STATS_PATH), arguments, outputFile);
}

// Address space for a run that must not grow with its input: well above what the program
// needs for a small file, well below what it would need to hold the large fixtures.
constexpr rlim_t addressSpaceLimit = rlim_t(128) << 20;

// AddressSanitizer reserves terabytes of address space at start, so no limit fits it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSpaceCanBeLimited = false;
#else
constexpr bool addressSpaceCanBeLimited = true;
#endif

// The callback given to runProgram sets RLIMIT_AS to 128 MiB as both soft and hard limit, so an
// unprivileged process cannot raise it again. Under AddressSanitizer it sets nothing.
Run runStatsInLimitedSpace(const QStringList& arguments) {
    return tallyscope::testing::runProgram(QStringLiteral(STATS_PATH), arguments, {}, [] {
        if (addressSpaceCanBeLimited) {
            const rlimit limit{addressSpaceLimit, addressSpaceLimit};
            ::setrlimit(RLIMIT_AS, &limit);
        }
    });
}

// How many bytes process `pid` has read so far, and whether it maps the file at `path`.
qint64 bytesReadBy(qint64 pid) {
    // Parses the rchar line of Linux's /proc/<pid>/io, the count of bytes the process has read so
    // far; mid(7) skips the "rchar: " prefix. It returns 0 when the file cannot be opened or lacks
    // that line.
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar: ")) {
            return line.mid(7).toLongLong();
        }
    }
    return 0;
}

// A plain substring test: true while the encoded path appears in /proc/<pid>/maps, that is, while
// some mapping of the process names that file.
bool maps(qint64 pid, const QString& path) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName(path));
}

// Every usage error must print these four lines exactly, so any change to the program's usage text
// has to be copied here.
constexpr QByteArrayView usageLine =
    "usage: tallyscope-stats [--from DATE] [--to DATE] [--app NAME]... [--os NAME]...\n"
    "                        [--user NAME] [--top N] [--format json|csv]\n"
    "                        [--records [--sort KEY] [--order asc|desc]]\n"
    "                        [--threads N] FILE...\n";

// Turns an ISO date into the day number daysFromCivil gives, the unit DayRange is built from.
std::int64_t dayOfText(const char* iso) {
    const QDate date = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return daysFromCivil(date.year(), date.month(), date.day());
}

// Warns with the text and returns an empty object when the bytes are not one JSON object; callers
// treat an empty result as a failed parse.
QJsonObject parsedObject(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning().noquote() << "not a JSON object:" << error.errorString() << json;
        return {};
    }
    return document.object();
}

// Two year files: a header, a cut-off line, CR LF, inner and outer white space, an
// empty and a "--" user, an empty and a "--" os, and an offset time that falls into
// the year before.
const QByteArray fileA = "timestamp\tapp\tversion\tuser\tmachine\tos\n"
                         "2024-03-05 10:00:00\tAppA\t1\t jdoe\tm\tmacOS\r\n"
                         "2024-03-06 11:00:00\tAppB\t1\tjd  oe\tm\tmac  OS\n"
                         "2024-11-17T09:00:00Z\tAppA\t1\t--\tm\t\n"
                         "short\tline\n"
                         "2024-11-18 09:00\tAppC\t1\tjdoe\tm\tWindows 11\n";
// Its first line carries a +01:00 offset, so it counts as 2023-12-31 23:30 UTC; its user is empty.
// The second line has a date only, and its os is "--".
const QByteArray fileB = "2024-01-01T00:30:00+01:00\tAppB\t1\t\tm\tWindows 11\n"
                         "2023-06-01\tAppA\t1\tjd oe\tm\t--\n";

} // namespace

class TestStatsCli : public QObject {
    Q_OBJECT

private slots:
    // Fails at once if the program was not built, then writes the fixtures under year file names
    // into m_dir.
    void initTestCase();
    void summary_data();
    void summary();
    void recordLines_data();
    void recordLines();
    void fileErrors_data();
    void fileErrors();
    void tooManyNamesFailTheFile_data();
    void tooManyNamesFailTheFile();
    void refusedFiles_data();
    void refusedFiles();
    void namedPipeReadToItsEnd();
    void fileShrinkingWhileRead();
    void fileWithoutValidLineWarns_data();
    void fileWithoutValidLineWarns();
    void memoryStaysBounded_data();
    void memoryStaysBounded();
    void usageErrors_data();
    void usageErrors();
    void badFilterOptions_data();
    void badFilterOptions();
    void csvOutput_data();
    void csvOutput();
    void runsCsv_data();
    void runsCsv();
    void matchesTheDashboardIndex_data();
    void matchesTheDashboardIndex();
    void sameOutputOnAnyNumberOfThreads_data();
    void sameOutputOnAnyNumberOfThreads();
    void helpGoesToStdout();
    void versionGoesToStdout_data();
    void versionGoesToStdout();
    void failedOutputIsAnError();

private:
    // Writes bytes under name in m_dir and returns the full path.
    QString write(const QString& name, const QByteArray& bytes);
    QStringList withFiles(QStringList arguments) const;

    // Holds every file the tests write; it is removed together with the test object.
    QTemporaryDir m_dir;
    // Paths of fixtures a and b, set by initTestCase and substituted by withFiles.
    QString m_fileA;
    QString m_fileB;
};

void TestStatsCli::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QFile::exists(QStringLiteral(STATS_PATH)));
    m_fileA = write(QStringLiteral("record-2024.tsv"), fileA);
    m_fileB = write(QStringLiteral("record-2023.tsv"), fileB);
}

// Truncates any file of that name, so rows that reuse a name such as records.tsv each start
// afresh. Failing to write every byte aborts the whole test run through qFatal.
QString TestStatsCli::write(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

// Replaces the placeholders {a} and {b} by the two fixture files.
QStringList TestStatsCli::withFiles(QStringList arguments) const {
    arguments.replaceInStrings(QStringLiteral("{a}"), m_fileA);
    arguments.replaceInStrings(QStringLiteral("{b}"), m_fileB);
    return arguments;
}

void TestStatsCli::summary_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    // Users " jdoe" and "jdoe" count together as jdoe, "jd  oe" and "jd oe" as jd oe, and an empty
    // or "--" user as unknown. For the os only the empty one becomes unknown, while "--" stays.
    // The header and the cut-off line count for nothing, leaving 6 records. Equal counts keep the
    // order of first appearance, and the rows show that activeUsers leaves unknown out.
    QTest::newRow("all records, files in argument order")
        << QStringList{"{a}", "{b}"}
        << QByteArray(R"({"records": 6, "years": [[2023, 2], [2024, 4]],
            "months": [["2023-06", 1], ["2023-12", 1], ["2024-03", 2], ["2024-11", 2]],
            "apps": [["AppA", 3], ["AppB", 2], ["AppC", 1]],
            "os": [["Windows 11", 2], ["macOS", 1], ["mac OS", 1], ["unknown", 1], ["--", 1]],
            "users": [["jdoe", 2], ["jd oe", 2], ["unknown", 2]],
            "activeUsers": 2})");
    // With b first, its names appear first, so ties such as the three users with 2 records each
    // come out in b's order.
    QTest::newRow("reversed files change first appearance")
        << QStringList{"{b}", "{a}"}
        << QByteArray(R"({"records": 6, "years": [[2023, 2], [2024, 4]],
            "months": [["2023-06", 1], ["2023-12", 1], ["2024-03", 2], ["2024-11", 2]],
            "apps": [["AppA", 3], ["AppB", 2], ["AppC", 1]],
            "os": [["Windows 11", 2], ["--", 1], ["macOS", 1], ["mac OS", 1], ["unknown", 1]],
            "users": [["unknown", 2], ["jd oe", 2], ["jdoe", 2]],
            "activeUsers": 2})");
    // --top limits only the apps list; os and users keep every entry.
    QTest::newRow("top cuts the applications")
        << QStringList{"--top", "2", "{a}", "{b}"}
        << QByteArray(R"({"records": 6, "years": [[2023, 2], [2024, 4]],
            "months": [["2023-06", 1], ["2023-12", 1], ["2024-03", 2], ["2024-11", 2]],
            "apps": [["AppA", 3], ["AppB", 2]],
            "os": [["Windows 11", 2], ["macOS", 1], ["mac OS", 1], ["unknown", 1], ["--", 1]],
            "users": [["jdoe", 2], ["jd oe", 2], ["unknown", 2]],
            "activeUsers": 2})");
    // Options may sit between files, and --top=0 empties apps. The filter matches the normalised
    // name, so "jd  oe" in a and "jd oe" in b both count.
    QTest::newRow("one user, by the normalised name")
        << QStringList{"{a}", "--user", "jd oe", "--top=0", "{b}"}
        << QByteArray(R"({"records": 2, "years": [[2023, 1], [2024, 1]],
            "months": [["2023-06", 1], ["2024-03", 1]], "apps": [],
            "os": [["mac OS", 1], ["--", 1]], "users": [["jd oe", 2]], "activeUsers": 1})");
    QTest::newRow("unknown selects empty and dashes")
        << QStringList{"--user=unknown", "{a}", "{b}"}
        << QByteArray(R"({"records": 2, "years": [[2023, 1], [2024, 1]],
            "months": [["2023-12", 1], ["2024-11", 1]], "apps": [["AppA", 1], ["AppB", 1]],
            "os": [["unknown", 1], ["Windows 11", 1]], "users": [["unknown", 2]],
            "activeUsers": 0})");
    // The filter value itself is not trimmed: " jdoe" with its leading space matches no normalised
    // name, so nothing is in view.
    QTest::newRow("raw user name selects nothing")
        << QStringList{"--user", " jdoe", "{a}"}
        << QByteArray(R"({"records": 0, "years": [], "months": [], "apps": [], "os": [],
            "users": [], "activeUsers": 0})");
    // A lone -- ends the options, and a file named twice is read twice, doubling every count.
    QTest::newRow("the same file twice counts twice")
        << QStringList{"{b}", "--", "{b}"} << QByteArray(R"({"records": 4, "years": [[2023, 4]],
            "months": [["2023-06", 2], ["2023-12", 2]], "apps": [["AppB", 2], ["AppA", 2]],
            "os": [["Windows 11", 2], ["--", 2]], "users": [["unknown", 2], ["jd oe", 2]],
            "activeUsers": 1})");
    // Both ends are whole days. 2023-12-31 takes b's 2024-01-01T00:30+01:00 record, which falls at
    // 23:30 UTC on the 31st; 2024-03-05 takes a's 10:00 record but not the one of 03-06.
    QTest::newRow("a range: days inclusive, an offset time on its UTC day")
        << QStringList{"--from", "2023-12-31", "--to=2024-03-05", "{a}", "{b}"}
        << QByteArray(R"({"records": 2, "years": [[2023, 1], [2024, 1]],
            "months": [["2023-12", 1], ["2024-03", 1]], "apps": [["AppA", 1], ["AppB", 1]],
            "os": [["macOS", 1], ["Windows 11", 1]], "users": [["jdoe", 1], ["unknown", 1]],
            "activeUsers": 1})");
    QTest::newRow("from alone is open at the end")
        << QStringList{"--from", "2024-01-01", "{a}", "{b}"}
        << QByteArray(R"({"records": 4, "years": [[2024, 4]],
            "months": [["2024-03", 2], ["2024-11", 2]],
            "apps": [["AppA", 2], ["AppB", 1], ["AppC", 1]],
            "os": [["macOS", 1], ["mac OS", 1], ["unknown", 1], ["Windows 11", 1]],
            "users": [["jdoe", 2], ["jd oe", 1], ["unknown", 1]], "activeUsers": 2})");
    QTest::newRow("to alone is open at the start")
        << QStringList{"--to", "2023-12-31", "{a}", "{b}"}
        << QByteArray(R"({"records": 2, "years": [[2023, 2]],
            "months": [["2023-06", 1], ["2023-12", 1]], "apps": [["AppB", 1], ["AppA", 1]],
            "os": [["Windows 11", 1], ["--", 1]], "users": [["unknown", 1], ["jd oe", 1]],
            "activeUsers": 1})");
    // Repeated --app options select any of the named apps, and --os must match as well. AppB from
    // b and AppC from a run on Windows 11, while a's AppB runs on mac OS and drops out.
    QTest::newRow("apps: any of them, and the os too")
        << QStringList{"--app", "AppB", "--app=AppC", "--os", "Windows 11", "{a}", "{b}"}
        << QByteArray(R"({"records": 2, "years": [[2023, 1], [2024, 1]],
            "months": [["2023-12", 1], ["2024-11", 1]], "apps": [["AppC", 1], ["AppB", 1]],
            "os": [["Windows 11", 2]], "users": [["jdoe", 1], ["unknown", 1]],
            "activeUsers": 1})");
    // "mac OS" matches the raw "mac  OS", and unknown matches a's empty os but not b's "--".
    QTest::newRow("oses by their normalised names")
        << QStringList{"--os", "mac OS", "--os", "unknown", "{a}", "{b}"}
        << QByteArray(R"({"records": 2, "years": [[2024, 2]],
            "months": [["2024-03", 1], ["2024-11", 1]], "apps": [["AppB", 1], ["AppA", 1]],
            "os": [["mac OS", 1], ["unknown", 1]], "users": [["jd oe", 1], ["unknown", 1]],
            "activeUsers": 1})");
    // App names match case-sensitively, so appa selects nothing.
    QTest::newRow("an app exactly as parsed")
        << QStringList{"--app", "appa", "{a}", "{b}"}
        << QByteArray(R"({"records": 0, "years": [], "months": [], "apps": [], "os": [],
            "users": [], "activeUsers": 0})");
    QTest::newRow("range, apps and user together")
        << QStringList{"--from", "2024-01-01", "--to",   "2024-12-31", "--app", "AppA",
                       "--app",  "AppC",       "--user", "jdoe",       "{a}",   "{b}"}
        << QByteArray(R"({"records": 2, "years": [[2024, 2]],
            "months": [["2024-03", 1], ["2024-11", 1]], "apps": [["AppA", 1], ["AppC", 1]],
            "os": [["macOS", 1], ["Windows 11", 1]], "users": [["jdoe", 2]],
            "activeUsers": 1})");
}

// Standard error must be empty and the exit code 0 before the JSON itself is compared.
void TestStatsCli::summary() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);

    const Run run = runStats(withFiles(arguments));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // Exactly one newline, at the end: the summary is a single line of JSON.
    QVERIFY(run.out.endsWith('\n'));
    QCOMPARE(run.out.count('\n'), 1);
    const QJsonObject actual = parsedObject(run.out);
    const QJsonObject wanted = parsedObject(expected);
    QVERIFY(!wanted.isEmpty());
    // Compared key by key so that a failure names the part that differs.
    QCOMPARE(actual.keys(), wanted.keys());
    for (const QString& key : wanted.keys()) {
        QCOMPARE(QJsonDocument(QJsonObject{{key, actual[key]}}).toJson(QJsonDocument::Compact),
                 QJsonDocument(QJsonObject{{key, wanted[key]}}).toJson(QJsonDocument::Compact));
    }
}

void TestStatsCli::recordLines_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("expected");

    // Builds one expected --records line: timestamp, utc flag and year in that order, then the
    // row's text fields.
    const auto line = [](const char* timestamp, bool utc, int year, const char* rest) {
        return QByteArray("{\"timestamp\": \"") + timestamp +
               "\", \"utc\": " + (utc ? "true" : "false") +
               ", \"year\": " + QByteArray::number(year) + ", " + rest + "}\n";
    };
    const char* plainTexts = R"("app": "AppA", "user": "jdoe", "os": "macOS")";

    // Local times print with six fraction digits and no zone suffix, with utc false.
    QTest::newRow("local time") << QStringList{}
                                << QByteArray("2024-03-05 10:00:00\tAppA\tx\tjdoe\ty\tmacOS\n")
                                << line("2024-03-05T10:00:00.000000", false, 2024, plainTexts);
    // An offset time is converted to UTC, which can move the record into the previous year:
    // 00:30+01:00 on 2024-01-01 becomes 23:30 on 2023-12-31, year 2023.
    QTest::newRow("utc, converted from an offset into the year before")
        << QStringList{} << QByteArray("2024-01-01T00:30:00+01:00\tAppA\tx\tjdoe\ty\tmacOS\n")
        << line("2023-12-31T23:30:00.000000", true, 2023, plainTexts);
    // Extra fraction digits are cut, not rounded: .1234567 becomes .123456.
    QTest::newRow("fraction cut to microseconds")
        << QStringList{} << QByteArray("2024-03-05 10:00:00.1234567\tAppA\tx\tjdoe\ty\tmacOS\n")
        << line("2024-03-05T10:00:00.123456", false, 2024, plainTexts);
    // Years beyond four digits print signed and padded to six digits, so +12345 becomes +012345;
    // the next row turns -0001 into -000001.
    QTest::newRow("five-digit year")
        << QStringList{} << QByteArray("+12345-01-02 03:04:05Z\tAppA\tx\tjdoe\ty\tmacOS\n")
        << line("+012345-01-02T03:04:05.000000", true, 12345, plainTexts);
    QTest::newRow("negative year")
        << QStringList{} << QByteArray("-0001-03-05\tAppA\tx\tjdoe\ty\tmacOS\n")
        << line("-000001-03-05T00:00:00.000000", false, -1, plainTexts);
    QTest::newRow("year zero") << QStringList{}
                               << QByteArray(
                                      "0000-12-31 23:59:59.999999\tAppA\tx\tjdoe\ty\tmacOS\n")
                               << line("0000-12-31T23:59:59.999999", false, 0, plainTexts);
    // Texts are trimmed at their ends but keep inner spaces, and "--" and empty stay as written.
    // The normalisation used for counting does not apply here.
    QTest::newRow("texts as parsed, empty ones included")
        << QStringList{} << QByteArray("2024-03-05\tMy  App \tx\t--\ty\t\n")
        << line("2024-03-05T00:00:00.000000", false, 2024,
                R"("app": "My  App", "user": "--", "os": "")");
    QTest::newRow("quotes, backslashes and control characters escaped")
        << QStringList{}
        << QByteArray("2024-03-05\tsay \"hi\"\\\tx\ta\x01z\ty\tb\rc\x1f"
                      "d\n")
        << line("2024-03-05T00:00:00.000000", false, 2024,
                R"("app": "say \"hi\"\\", "user": "a\u0001z", "os": "b\u000dc\u001fd")");
    QTest::newRow("non-ASCII as UTF-8")
        << QStringList{}
        << QByteArray("2024-03-05\tZo\xc3\xab\tx\tM\xc3\xbcller\ty\t\xf0\x9f\x98\x80\n")
        << line("2024-03-05T00:00:00.000000", false, 2024,
                "\"app\": \"Zo\xc3\xab\", \"user\": \"M\xc3\xbcller\", \"os\": "
                "\"\xf0\x9f\x98\x80\"");
    // An invalid byte is replaced by U+FFFD, which appears in the output in its UTF-8 form.
    QTest::newRow("invalid UTF-8 as U+FFFD") << QStringList{}
                                             << QByteArray("2024-03-05\tA\xff"
                                                           "B\tx\tjdoe\ty\tmacOS\n")
                                             << line("2024-03-05T00:00:00.000000", false, 2024,
                                                     "\"app\": \"A\xef\xbf\xbd"
                                                     "B\", \"user\": \"jdoe\", \"os\": \"macOS\"");
    // Without --sort, records keep file order. The user filter compares normalised names, so "jd
    // oe" and "jd oe" pass and "other" does not.
    QTest::newRow("records in file order, filtered by normalised user")
        << QStringList{"--user", "jd oe"}
        << QByteArray("2024-05-01\tB\tx\tjd  oe\ty\tmacOS\n"
                      "2024-04-01\tA\tx\tother\ty\tmacOS\n"
                      "2024-03-01\tA\tx\tjd oe\ty\tmacOS\n")
        << line("2024-05-01T00:00:00.000000", false, 2024,
                R"("app": "B", "user": "jd  oe", "os": "macOS")") +
               line("2024-03-01T00:00:00.000000", false, 2024,
                    R"("app": "A", "user": "jd oe", "os": "macOS")");
    // Ann sorts before bob. The two users that normalise to jd oe keep newest first, 05-01 before
    // 04-01, whatever their file order.
    QTest::newRow("sorted by user, equal users newest first")
        << QStringList{"--sort", "user"}
        << QByteArray("2024-03-01\tA\tx\tbob\ty\tmacOS\n"
                      "2024-04-01\tB\tx\tjd  oe\ty\tmacOS\n"
                      "2024-05-01\tC\tx\tjd oe\ty\tmacOS\n"
                      "2024-02-01\tD\tx\tAnn\ty\tmacOS\n")
        << line("2024-02-01T00:00:00.000000", false, 2024,
                R"("app": "D", "user": "Ann", "os": "macOS")") +
               line("2024-03-01T00:00:00.000000", false, 2024,
                    R"("app": "A", "user": "bob", "os": "macOS")") +
               line("2024-05-01T00:00:00.000000", false, 2024,
                    R"("app": "C", "user": "jd oe", "os": "macOS")") +
               line("2024-04-01T00:00:00.000000", false, 2024,
                    R"("app": "B", "user": "jd  oe", "os": "macOS")");
    // 02-29 and 05-01 fall outside the range, and 04-01 has app B. The 23:59:59Z line counts on
    // its UTC day, and its " mac OS" matches after trimming.
    QTest::newRow("records in view: range, app and os")
        << QStringList{"--from", "2024-03-01", "--to", "2024-04-30", "--app", "A", "--os", "mac OS"}
        << QByteArray("2024-02-29\tA\tx\tjdoe\ty\tmacOS\n"
                      "2024-03-01\tA\tx\tjdoe\ty\tmac  OS\n"
                      "2024-04-01\tB\tx\tjdoe\ty\tmac OS\n"
                      "2024-04-30T23:59:59Z\tA\tx\tann\ty\t mac OS\n"
                      "2024-05-01\tA\tx\tjdoe\ty\tmac OS\n")
        << line("2024-03-01T00:00:00.000000", false, 2024,
                R"("app": "A", "user": "jdoe", "os": "mac  OS")") +
               line("2024-04-30T23:59:59.000000", true, 2024,
                    R"("app": "A", "user": "ann", "os": "mac OS")");
}

// Writes the row's lines to records.tsv and runs the row's options plus --records and the path.
// Beyond the byte comparison, every output line must parse as a JSON object.
void TestStatsCli::recordLines() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, expected);

    const QString path = write(QStringLiteral("records.tsv"), lines);
    const Run run = runStats(options << QStringLiteral("--records") << path);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
    for (const QByteArray& json : run.out.split('\n')) {
        QVERIFY2(json.isEmpty() || !parsedObject(json).isEmpty(), json.constData());
    }
}

// failing names the argument the error must be about; fileErrors replaces {missing} and {dir}, and
// withFiles replaces {a}.
void TestStatsCli::fileErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("failing");

    QTest::newRow("missing file") << QStringList{"{a}", "{missing}"} << "{missing}";
    QTest::newRow("folder") << QStringList{"--records", "{dir}", "{a}"} << "{dir}";
}

// A missing file or a folder fails the whole run with exit 1 and no output, whether the readable
// fixture comes before it or after it.
void TestStatsCli::fileErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, failing);

    const QString missing = m_dir.filePath(QStringLiteral("record-1999.tsv"));
    arguments.replaceInStrings(QStringLiteral("{missing}"), missing);
    arguments.replaceInStrings(QStringLiteral("{dir}"), m_dir.path());
    failing.replace(QStringLiteral("{missing}"), missing)
        .replace(QStringLiteral("{dir}"), m_dir.path());

    const Run run = runStats(withFiles(arguments));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    const QByteArray prefix = "tallyscope-stats: " + QFile::encodeName(failing) + ": ";
    QVERIFY2(run.err.startsWith(prefix), run.err.constData());
    // The message after the prefix must be non-empty, and the whole error must be exactly one
    // line.
    QVERIFY2(run.err.size() > prefix.size() + 1 && run.err.count('\n') == 1 &&
                 run.err.endsWith('\n'),
             run.err.constData());
}

void TestStatsCli::tooManyNamesFailTheFile_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("what");

    QTest::newRow("applications") << 1 << QByteArray("applications");
    QTest::newRow("operating systems") << 5 << QByteArray("operating systems");
}

// Applications and operating systems have 16-bit ids: one name more than fit fails the file
// with a message instead of counting runs under another name, on one thread and on several.
void TestStatsCli::tooManyNamesFailTheFile() {
    QFETCH(int, field);
    QFETCH(QByteArray, what);

    QByteArray lines;
    // Builds 65,536 lines, i from 0 to 65,535, each with a distinct name in the chosen field, one
    // more than 65,535.
    for (int i = 0; i <= 65'535; ++i) {
        // Follows the file's column order: timestamp, app, version, user, machine, os. Field 1 is
        // therefore the app and field 5 the os.
        QByteArray fields[6] = {"2024-03-05 10:00:00", "app", "1.0", "jdoe", "WS-1", "Linux"};
        fields[field] = "name " + QByteArray::number(i);
        lines += fields[0];
        for (int f = 1; f < 6; ++f) {
            lines += '\t' + fields[f];
        }
        lines += '\n';
    }
    const QString path = write(QStringLiteral("record-names.tsv"), lines);
    // One thread and two must both fail with the same single-line error and no output.
    for (const char* threads : {"1", "2"}) {
        const Run run = runStats({QStringLiteral("--threads"), QString::fromLatin1(threads), path});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, "tallyscope-stats: " + QFile::encodeName(path) +
                              ": more than 65535 distinct " + what + "\n");
    }
}

void TestStatsCli::refusedFiles_data() {
    QTest::addColumn<QString>("path");

    // Devices that never end, or never begin: nothing a year file comes from.
    QTest::newRow("endless zeros") << "/dev/zero";
    QTest::newRow("endless random bytes") << "/dev/urandom";
    QTest::newRow("empty device") << "/dev/null";
}

// Runs the fixture and then the device under the address-space limit. The device must be refused
// for its file type with exit 1 and no output, whether it would yield endless bytes or none.
void TestStatsCli::refusedFiles() {
    QFETCH(QString, path);
    if (!QFile::exists(path)) {
        QSKIP("no such device here");
    }

    const Run run = runStatsInLimitedSpace({m_fileA, path});
    QCOMPARE(run.err, "tallyscope-stats: " + QFile::encodeName(path) +
                          ": Not a regular file or named pipe\n");
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
}

void TestStatsCli::namedPipeReadToItsEnd() {
    const QString pipe = m_dir.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // More than a piece, so that the reads end at arbitrary places.
    const QByteArray bytes = fileA.repeated(20'000);
    // The same bytes in a regular file give the output that the pipe's output must match.
    const QString file = write(QStringLiteral("record-2022.tsv"), bytes);

    // Opening the pipe for writing waits until the program opens it for reading.
    std::thread writer([&pipe, &bytes] {
        QFile out(pipe);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(bytes);
        }
    });
    // runStats returns only after the program exits, which needs the writer to have written
    // everything and closed the pipe, so the join comes after it.
    const Run fromPipe = runStats({"--records", pipe});
    writer.join();
    const Run fromFile = runStats({"--records", file});
    QCOMPARE(fromPipe.err, QByteArray());
    QCOMPARE(fromPipe.exitCode, 0);
    // fileA holds four valid records, so 20,000 copies give 80,000 output lines.
    QCOMPARE(fromPipe.out.count('\n'), 4 * 20'000);
    QVERIFY(fromPipe.out == fromFile.out);
}

void TestStatsCli::fileShrinkingWhileRead() {
    const QByteArray line = "2024-03-05 10:00:00.123456\tAppA\t1.0\tjdoe\tWS-1\tmacOS\n";
    // 1,000,000 lines of 52 bytes each, 52,000,000 bytes in all, the starting size the error must
    // report.
    const QString path = write(QStringLiteral("record-2021.tsv"), line.repeated(1'000'000));

    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral(STATS_PATH), {path});
    QVERIFY(process.waitForStarted());
    // As soon as the program has begun on the file, by mapping it or by reading it, the
    // file is rewritten shorter, as another program replacing it in place would do.
    QElapsedTimer waited;
    waited.start();
    // Polls every 100 microseconds. It stops once the program has read 4 MiB or maps the file, or
    // once the program has stopped or 30 seconds have passed.
    while (process.state() == QProcess::Running && waited.elapsed() < 30'000 &&
           bytesReadBy(process.processId()) < (4 << 20) && !maps(process.processId(), path)) {
        QThread::usleep(100);
    }
    // Cuts the file to 1000 bytes in place; the inode stays the same, so the running program sees
    // the shorter size.
    QCOMPARE(::truncate(QFile::encodeName(path).constData(), 1000), 0);
    // Allows two minutes for the program to notice the change and end.
    QVERIFY(process.waitForFinished(120'000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Counts over part of the file would pass for the file's own: the run fails instead.
    QCOMPARE(process.exitCode(), 1);
    const QByteArray err = process.readAllStandardError();
    QVERIFY2(err.startsWith("tallyscope-stats: " + QFile::encodeName(path) +
                            ": The file changed size while it was read (" +
                            QByteArray::number(line.size() * 1'000'000) + " bytes at the start, "),
             err.constData());
}

void TestStatsCli::fileWithoutValidLineWarns_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("warns");

    // A fixed, deterministic byte pattern, so a failure repeats exactly.
    QByteArray random(100'000, Qt::Uninitialized);
    for (qsizetype i = 0; i < random.size(); ++i) {
        random[i] = char((i * 7919 + i / 13) % 251);
    }
    const QString text = QString::fromUtf8(fileA);
    // A UTF-16 byte-order mark followed by fileA's UTF-16 code units in memory order.
    QByteArray utf16 = QByteArray("\xFF\xFE", 2) +
                       QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QTest::newRow("random bytes") << random << true;
    QTest::newRow("UTF-16 text") << utf16 << true;
    QTest::newRow("a header line only") << QByteArray("timestamp\tapp\tv\tuser\tm\tos\n") << true;
    // An empty file has no bytes to complain about, so it does not warn.
    QTest::newRow("empty") << QByteArray() << false;
    // fileB's first line alone, holding one record.
    QTest::newRow("one valid line") << fileB.first(fileB.indexOf('\n') + 1) << false;
}

// A file whose bytes hold no record still counts (exit 0), but standard error says so, so
// that "records: 0" for the wrong file does not pass unnoticed.
void TestStatsCli::fileWithoutValidLineWarns() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, warns);
    const QString path = write(QStringLiteral("record-2019.tsv"), bytes);

    // fileB goes along so that the summary has records to report whatever the row's file holds.
    const Run run = runStats({path, m_fileB});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, warns ? "tallyscope-stats: warning: " + QFile::encodeName(path) +
                                  ": none of its " + QByteArray::number(bytes.size()) +
                                  " bytes is a valid line\n"
                            : QByteArray());
    // fileB always adds 2 records. A warning file and the empty file add none, while the one valid
    // line adds 1, giving 3.
    QCOMPARE(parsedObject(run.out).value("records").toInt(), warns ? 2 : (bytes.isEmpty() ? 2 : 3));
}

void TestStatsCli::memoryStaysBounded_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");

    // 64 << 20 is 67,108,864 bytes, the count the expected warning names.
    const QByteArray large(64 << 20, 'x');
    const QByteArray noValidLine = ": none of its 67108864 bytes is a valid line\n";
    QTest::newRow("a small file fits") << fileA << 0 << QByteArray();
    // A line that cannot be a record is skipped as it arrives, however long it is.
    QTest::newRow("no line feed in 64 MB") << large << 0 << noValidLine;
    // A line that could be a record is held only up to 1 MiB; beyond, it is none.
    QTest::newRow("a record line of 64 MB")
        << "2024-03-05\t" + large.chopped(11) << 0 << noValidLine;
    // The prefix "2024-03-05\ta\tb\tc\td\t" is 19 bytes, so chopping 19 keeps the file at exactly
    // 64 MiB. Chopping 11 does the same for the date and tab of the row before.
    QTest::newRow("a record line of 64 MB in its system field")
        << "2024-03-05\ta\tb\tc\td\t" + large.chopped(19) << 0 << noValidLine;
}

// Skipped in sanitized builds; otherwise the file is read under the 128 MiB address-space limit. A
// row expecting exit 0 checks the warning, if any, and a JSON summary.
void TestStatsCli::memoryStaysBounded() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    if (!addressSpaceCanBeLimited) {
        QSKIP("the address space of a sanitized build cannot be limited");
    }

    const QString path = write(QStringLiteral("record-2020.tsv"), bytes);
    const Run run = runStatsInLimitedSpace({path});
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
        QCOMPARE(run.err, err.isEmpty()
                              ? err
                              : "tallyscope-stats: warning: " + QFile::encodeName(path) + err);
        QVERIFY(!parsedObject(run.out).isEmpty());
    } else {
        QCOMPARE(run.err, "tallyscope-stats: " + QFile::encodeName(path) + err);
        QCOMPARE(run.out, QByteArray());
    }
}

void TestStatsCli::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("no arguments") << QStringList{};
    QTest::newRow("options but no file") << QStringList{"--records", "--top", "3"};
    QTest::newRow("unknown option") << QStringList{"--verbose", "{a}"};
    QTest::newRow("unknown short option") << QStringList{"-x", "{a}"};
    QTest::newRow("negative top") << QStringList{"--top", "-1", "{a}"};
    QTest::newRow("negative top, joined") << QStringList{"--top=-1", "{a}"};
    QTest::newRow("non-numeric top") << QStringList{"--top", "ten", "{a}"};
    QTest::newRow("fractional top") << QStringList{"--top", "1.5", "{a}"};
    QTest::newRow("empty top") << QStringList{"--top=", "{a}"};
    QTest::newRow("top without value") << QStringList{"{a}", "--top"};
    QTest::newRow("user without value") << QStringList{"{a}", "--user"};
    QTest::newRow("value on a flag") << QStringList{"--records=yes", "{a}"};
    QTest::newRow("negative threads") << QStringList{"--threads", "-2", "{a}"};
    QTest::newRow("threads without value") << QStringList{"{a}", "--threads"};
}

// Every row must exit 2 with nothing on standard output and the full usage text on standard error.
// The rows range from a missing FILE, to a malformed --top or --threads, to a value given to the
// --records flag.
void TestStatsCli::usageErrors() {
    QFETCH(QStringList, arguments);

    const Run run = runStats(withFiles(arguments));
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains(usageLine), run.err.constData());
}

void TestStatsCli::badFilterOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    // Dates must exist in the calendar: February 30 is rejected.
    QTest::newRow("no such day") << QStringList{"--from", "2024-02-30", "{a}"}
                                 << QByteArray(
                                        "--from needs a date as YYYY-MM-DD, not '2024-02-30'");
    QTest::newRow("not ISO") << QStringList{"--to=5.3.2024", "{a}"}
                             << QByteArray("--to needs a date as YYYY-MM-DD, not '5.3.2024'");
    QTest::newRow("a time is not a date")
        << QStringList{"--to", "2024-03-05T10:00", "{a}"}
        << QByteArray("--to needs a date as YYYY-MM-DD, not '2024-03-05T10:00'");
    // The order of --to and --from on the command line does not matter; the check compares their
    // values.
    QTest::newRow("from after to")
        << QStringList{"--to", "2024-03-04", "--from", "2024-03-05", "{a}"}
        << QByteArray("--from 2024-03-05 is after --to 2024-03-04");
    QTest::newRow("from without value")
        << QStringList{"{a}", "--from"} << QByteArray("--from needs a value");
    QTest::newRow("app without value")
        << QStringList{"{a}", "--app"} << QByteArray("--app needs a value");
    QTest::newRow("unknown format") << QStringList{"--format", "xml", "{a}"}
                                    << QByteArray("--format needs json or csv, not 'xml'");
    // --sort and --order need --records; with the summary, in JSON or CSV, they are errors.
    QTest::newRow("sorting without runs") << QStringList{"--sort", "user", "{a}"}
                                          << QByteArray("--sort orders the runs of --records");
    QTest::newRow("an order without runs")
        << QStringList{"--format", "csv", "--order", "asc", "{a}"}
        << QByteArray("--order orders the runs of --records");
    QTest::newRow("no such column")
        << QStringList{"--records", "--sort", "name", "{a}"}
        << QByteArray("--sort needs one of time, app, os, user, not 'name'");
    QTest::newRow("no such order") << QStringList{"--records", "--order=up", "{a}"}
                                   << QByteArray("--order needs asc or desc, not 'up'");
    QTest::newRow("files or ClickHouse")
        << QStringList{"--clickhouse", "http://127.0.0.1:1/", "{a}"}
        << QByteArray("--clickhouse counts the runs stored in ClickHouse; it takes no FILE");
    QTest::newRow("records of files only")
        << QStringList{"--records", "--clickhouse", "http://127.0.0.1:1/"}
        << QByteArray("--records lists the records of files; it does not take --clickhouse");
    QTest::newRow("a database needs ClickHouse")
        << QStringList{"--database", "usage", "{a}"}
        << QByteArray("--database names a ClickHouse database; it needs --clickhouse");
}

// Exit 2 and empty output; standard error must open with the program name and the row's message,
// and also hold the usage lines.
void TestStatsCli::badFilterOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);

    const Run run = runStats(withFiles(arguments));
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith("tallyscope-stats: " + message), run.err.constData());
    QVERIFY2(run.err.contains(usageLine), run.err.constData());
}

void TestStatsCli::csvOutput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    // Three days, 2023-12-31 to 2024-01-02, are listed day by day, the empty ones too. Only b's
    // offset record, on its UTC day 2023-12-31, is in view.
    QTest::newRow("a short range lists every day")
        << QStringList{"--format",   "csv",  "--from",     "2023-12-31", "--to",
                       "2024-01-02", "--os", "Windows 11", "{a}",        "{b}"}
        << QByteArray("section,key,runs,users\n"
                      "total,,1,\n"
                      "activeUsers,,,0\n"
                      "year,2023,1,\n"
                      "day,2023-12-31,1,\n"
                      "day,2024-01-01,0,\n"
                      "day,2024-01-02,0,\n"
                      "app,AppB,1,0\n"
                      "os,Windows 11,1,\n"
                      "user,unknown,1,\n");
    // With --user jdoe, the user rows still list every user of the view the other filters leave.
    // Total, year, month, app and os count only jdoe, and --top 1 keeps only AppA, run once by one
    // user.
    QTest::newRow("the user rows ignore the user; top cuts the apps")
        << QStringList{"--format=csv", "--user", "jdoe", "--top", "1", "{a}"}
        << QByteArray("section,key,runs,users\n"
                      "total,,2,\n"
                      "activeUsers,,,1\n"
                      "year,2024,2,\n"
                      "month,2024-03,1,\n"
                      "month,2024-11,1,\n"
                      "app,AppA,1,1\n"
                      "os,macOS,1,\n"
                      "os,Windows 11,1,\n"
                      "user,jdoe,2,\n"
                      "user,jd oe,1,\n"
                      "user,unknown,1,\n");
    // 2023-11-15 to 2024-03-01 spans five months, listed as month rows 2023-11 to 2024-03 with 0
    // where nothing ran.
    QTest::newRow("a long range lists every month")
        << QStringList{"--format", "csv", "--from", "2023-11-15", "--to", "2024-03-01", "{b}"}
        << QByteArray("section,key,runs,users\n"
                      "total,,1,\n"
                      "activeUsers,,,0\n"
                      "year,2023,1,\n"
                      "month,2023-11,0,\n"
                      "month,2023-12,1,\n"
                      "month,2024-01,0,\n"
                      "month,2024-02,0,\n"
                      "month,2024-03,0,\n"
                      "app,AppB,1,0\n"
                      "os,Windows 11,1,\n"
                      "user,unknown,1,\n");
}

void TestStatsCli::runsCsv_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    // Newest first by default, with UTC times ending in Z. The user column keeps the text as
    // written ("jd  oe", "--", empty), while os shows the counted name ("mac OS", unknown for
    // empty, "--" kept).
    QTest::newRow("newest first, the user as written, the os as counted")
        << QStringList{"--records", "--format", "csv", "{a}", "{b}"}
        << QByteArray("time,app,os,user\n"
                      "2024-11-18T09:00:00.000000,AppC,Windows 11,jdoe\n"
                      "2024-11-17T09:00:00.000000Z,AppA,unknown,--\n"
                      "2024-03-06T11:00:00.000000,AppB,mac OS,jd  oe\n"
                      "2024-03-05T10:00:00.000000,AppA,macOS,jdoe\n"
                      "2023-12-31T23:30:00.000000Z,AppB,Windows 11,\n"
                      "2023-06-01T00:00:00.000000,AppA,--,jd oe\n");
    // --from 2024-01-01 drops b's 2023-12-31 UTC record, and only AppA and AppC remain.
    QTest::newRow("filtered, by os descending")
        << QStringList{"--records", "--format=csv", "--from", "2024-01-01", "--app",
                       "AppA",      "--app",        "AppC",   "--sort",     "os",
                       "--order",   "desc",         "{a}",    "{b}"}
        << QByteArray("time,app,os,user\n"
                      "2024-11-18T09:00:00.000000,AppC,Windows 11,jdoe\n"
                      "2024-11-17T09:00:00.000000Z,AppA,unknown,--\n"
                      "2024-03-05T10:00:00.000000,AppA,macOS,jdoe\n");
    QTest::newRow("a user, oldest first")
        << QStringList{"--records", "--format", "csv", "--user", "jd oe",
                       "--order",   "asc",      "{a}", "{b}"}
        << QByteArray("time,app,os,user\n"
                      "2023-06-01T00:00:00.000000,AppA,--,jd oe\n"
                      "2024-03-06T11:00:00.000000,AppB,mac OS,jd  oe\n");
    // An empty view still prints the header line.
    QTest::newRow("nothing in view: the header alone")
        << QStringList{"--records", "--format", "csv", "--app", "Nothing", "{a}"}
        << QByteArray("time,app,os,user\n");
}

void TestStatsCli::runsCsv() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);

    const Run run = runStats(withFiles(arguments));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
}

// Like runsCsv, the whole output is compared byte for byte, with an empty standard error and exit
// 0.
void TestStatsCli::csvOutput() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);

    const Run run = runStats(withFiles(arguments));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
}

void TestStatsCli::matchesTheDashboardIndex_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<RecordFilter>("filter");

    // Builds an inclusive DayRange from two ISO dates.
    const auto range = [](const char* first, const char* last) {
        return DayRange{dayOfText(first), dayOfText(last)};
    };
    // No options against a default RecordFilter: the unfiltered view.
    QTest::newRow("all time") << QStringList{} << RecordFilter{};
    QTest::newRow("days around a year end")
        << QStringList{"--from", "2024-12-30", "--to", "2025-01-02"}
        << testing::viewFilter(range("2024-12-30", "2025-01-02"));
    QTest::newRow("one day") << QStringList{"--from", "2025-01-01", "--to", "2025-01-01"}
                             << testing::viewFilter(range("2025-01-01", "2025-01-01"));
    QTest::newRow("months") << QStringList{"--from", "2024-06-01", "--to", "2025-03-31"}
                            << testing::viewFilter(range("2024-06-01", "2025-03-31"));
    QTest::newRow("apps and oses")
        << QStringList{"--app", "Invoicer", "--app", "Zoë", "--os", "Linux", "--os", "unknown"}
        << testing::viewFilter(std::nullopt, {"Invoicer", "Zoë"}, {"Linux", "unknown"});
    QTest::newRow("everything") << QStringList{"--from", "2024-12-31", "--to", "2025-01-01",
                                               "--app",  "Planner",    "--os", "Linux",
                                               "--user", "jdoe"}
                                << testing::viewFilter(range("2024-12-31", "2025-01-01"),
                                                       {"Planner"}, {"Linux"},
                                                       QStringLiteral("jdoe"));
    QTest::newRow("unknown user") << QStringList{"--user", "unknown"}
                                  << testing::viewFilter(std::nullopt, {}, {},
                                                         QStringLiteral("unknown"));
}

void TestStatsCli::matchesTheDashboardIndex() {
    QFETCH(QStringList, options);
    QFETCH(RecordFilter, filter);

    // Local and UTC times on both sides of midnight around a year end, names that
    // normalise together, blank and "--" users.
    const char* times[] = {"2024-12-31 23:59:59",       "2025-01-01 00:00:00",
                           "2024-12-31T23:30:00-01:00", "2025-01-01T00:30:00+02:00",
                           "2024-06-15 12:00",          "2025-03-31 23:00"};
    const char* apps[] = {"Invoicer", "Planner", " Invoicer", "Zoë", "A,pp"};
    const char* users[] = {"jdoe", " jdoe ", "--", "", "Ann"};
    const char* oses[] = {"Linux", " Linux", "", "macOS"};
    QByteArray lines;
    for (int i = 0; i < 240; ++i) {
        lines += QByteArray(times[i % 6]) + '\t' + apps[(i / 6) % 5] + "\t1\t" +
                 users[(i / 7) % 5] + "\tm\t" + oses[(i / 11) % 4] + '\n';
    }
    const QString path = write(QStringLiteral("record-mixed.tsv"), lines);
    RecordList records;
    YearFileParser parser;
    // Parsing in process must consume the whole input, returning its end pointer, and yield all
    // 240 records.
    QCOMPARE(parser.parseLines(lines.constData(), lines.constData() + lines.size(), records),
             lines.constData() + lines.size());
    QCOMPARE(records.size(), std::size_t(240));
    const ViewCounts view = RecordIndex(records).count(filter);
    // An empty view would let the comparisons below pass without testing anything.
    QVERIFY(view.total > 0);

    const Run csv = runStats(QStringList(options) << "--format"
                                                  << "csv" << path);
    QCOMPARE(csv.err, QByteArray());
    // The program's CSV must equal viewCsv of the index's counts, byte for byte.
    QCOMPARE(csv.out, viewCsv(view));

    const Run json = runStats(QStringList(options) << path);
    QCOMPARE(json.err, QByteArray());
    const QJsonObject summary = parsedObject(json.out);
    // The JSON summary must agree with the same counts on records, activeUsers and the number of
    // apps.
    QCOMPARE(summary[u"records"].toInteger(), view.total);
    QCOMPARE(summary[u"activeUsers"].toInteger(), view.activeUsers);
    QCOMPARE(summary[u"apps"].toArray().size(), qsizetype(view.byDimension[Dimension::app].size()));
}

void TestStatsCli::sameOutputOnAnyNumberOfThreads_data() {
    QTest::addColumn<QStringList>("options");

    QTest::newRow("summary") << QStringList{};
    QTest::newRow("csv") << QStringList{"--format", "csv"};
    QTest::newRow("records") << QStringList{"--records"};
    QTest::newRow("records csv") << QStringList{"--records", "--format", "csv"};
    QTest::newRow("records by user")
        << QStringList{"--records", "--sort", "user", "--order", "desc"};
    QTest::newRow("filtered") << QStringList{"--from",  "2024-02-01", "--app",
                                             "Planner", "--user",     "user7"};
}

// The file is parsed in batches and counted in passes on several threads; the records, their
// order and so every figure (ties between equal counts included) are those of one thread.
void TestStatsCli::sameOutputOnAnyNumberOfThreads() {
    QFETCH(QStringList, options);

    // static: the file of about 6 MB is built and written once, then reused by every data row.
    static const QString path = [this] {
        // About 6 MB: several batches, with lines of every kind across their boundaries, many
        // users with equal counts, and lines out of time order.
        const char* apps[] = {"Invoicer", "Planner", " Zoë ", "A,pp", "Timer"};
        const char* oses[] = {"Linux", "macOS  14", "", "Windows 11"};
        QByteArray lines;
        for (int i = 0; i < 90'000; ++i) {
            // Every 97th line takes its day from its own index, out of step with its neighbours,
            // so times go out of order. The other lines advance one day per 3000 lines and one
            // month per 8000.
            const int day = i % 97 == 0 ? 1 + i % 28 : 1 + i / 3000 % 28;
            lines += "2024-" + QByteArray::number(1 + i / 8000 % 12).rightJustified(2, '0') + '-' +
                     QByteArray::number(day).rightJustified(2, '0') +
                     (i % 5 == 0 ? "T10:00:00Z\t" : " 09:30:15.25\t") + apps[i % 5] +
                     "\t1.0\tuser" + QByteArray::number(i * 7 % 301) + "\tWS-1\t" + oses[i / 3 % 4];
            // Every 1000th line gets a 70,000-byte seventh field; otherwise every 777th is
            // followed by a line that is no record.
            if (i % 1000 == 999) {
                lines += "\t" + QByteArray(70'000, 'x'); // a long seventh field
            } else if (i % 777 == 0) {
                lines += "\nnot a record";
            }
            lines += i % 3 == 0 ? "\r\n" : "\n";
        }
        // The last line has no line feed and empty version and machine fields.
        return write(QStringLiteral("record-threads.tsv"), lines + "2024-12-31\tLast\t\tu\t\tos");
    }();
    // One thread is the reference. The default thread count and 3 threads must match its standard
    // output and standard error exactly.
    const Run oneThread = runStats(QStringList(options) << "--threads"
                                                        << "1" << path);
    QCOMPARE(oneThread.exitCode, 0);
    QVERIFY(oneThread.out.size() > 100);
    for (const QStringList& threads : {QStringList{}, QStringList{"--threads", "3"}}) {
        const Run run = runStats(QStringList(options) << threads << path);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, oneThread.err);
        QVERIFY(run.out == oneThread.out);
    }
}

void TestStatsCli::helpGoesToStdout() {
    // --help is no error: the usage text goes to standard output with exit 0 and nothing on
    // standard error.
    const Run run = runStats({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY(run.out.startsWith("usage: tallyscope-stats "));
}

void TestStatsCli::versionGoesToStdout_data() {
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("alone") << QStringList{"--version"};
    QTest::newRow("files are not read") << QStringList{"--version", "/nonexistent/record-2024.tsv"};
    QTest::newRow("with other options") << QStringList{"--top", "3", "--version", "{a}"};
}

// --version takes precedence over everything else. The run prints only the name and
// TALLYSCOPE_VERSION with exit 0, and reads no file, so a nonexistent one causes no error.
void TestStatsCli::versionGoesToStdout() {
    QFETCH(QStringList, arguments);

    const Run run = runStats(withFiles(arguments));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, QByteArray("tallyscope-stats " TALLYSCOPE_VERSION "\n"));
}

void TestStatsCli::failedOutputIsAnError() {
    if (!QFile::exists(QStringLiteral("/dev/full"))) {
        QSKIP("needs /dev/full");
    }
    // /dev/full fails every write, so the program must notice its failed output and exit 1 with a
    // message.
    const Run run = runStats({QStringLiteral("--records"), m_fileA}, QStringLiteral("/dev/full"));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("tallyscope-stats: "), run.err.constData());
}

QTEST_GUILESS_MAIN(TestStatsCli)
#include "tst_stats_cli.moc"
