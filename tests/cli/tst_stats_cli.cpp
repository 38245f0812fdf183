#include "support/program_run.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = tallyscope::testing::ProgramRun;

Run runStats(const QStringList& arguments, const QString& outputFile = {}) {
    return tallyscope::testing::runProgram(QStringLiteral(STATS_PATH), arguments, outputFile);
}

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
const QByteArray fileB = "2024-01-01T00:30:00+01:00\tAppB\t1\t\tm\tWindows 11\n"
                         "2023-06-01\tAppA\t1\tjd oe\tm\t--\n";

} // namespace

class TestStatsCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void summary_data();
    void summary();
    void recordLines_data();
    void recordLines();
    void fileErrors_data();
    void fileErrors();
    void usageErrors_data();
    void usageErrors();
    void helpGoesToStdout();
    void failedOutputIsAnError();

private:
    QString write(const QString& name, const QByteArray& bytes);
    QStringList withFiles(QStringList arguments) const;

    QTemporaryDir m_dir;
    QString m_fileA;
    QString m_fileB;
};

void TestStatsCli::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QFile::exists(QStringLiteral(STATS_PATH)));
    m_fileA = write(QStringLiteral("record-2024.tsv"), fileA);
    m_fileB = write(QStringLiteral("record-2023.tsv"), fileB);
}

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

    QTest::newRow("all records, files in argument order")
        << QStringList{"{a}", "{b}"}
        << QByteArray(R"({"records": 6, "years": [[2023, 2], [2024, 4]],
            "months": [["2023-06", 1], ["2023-12", 1], ["2024-03", 2], ["2024-11", 2]],
            "apps": [["AppA", 3], ["AppB", 2], ["AppC", 1]],
            "os": [["Windows 11", 2], ["macOS", 1], ["mac OS", 1], ["unknown", 1], ["--", 1]],
            "users": [["jdoe", 2], ["jd oe", 2], ["unknown", 2]]})");
    QTest::newRow("reversed files change first appearance")
        << QStringList{"{b}", "{a}"}
        << QByteArray(R"({"records": 6, "years": [[2023, 2], [2024, 4]],
            "months": [["2023-06", 1], ["2023-12", 1], ["2024-03", 2], ["2024-11", 2]],
            "apps": [["AppA", 3], ["AppB", 2], ["AppC", 1]],
            "os": [["Windows 11", 2], ["--", 1], ["macOS", 1], ["mac OS", 1], ["unknown", 1]],
            "users": [["unknown", 2], ["jd oe", 2], ["jdoe", 2]]})");
    QTest::newRow("top cuts the applications")
        << QStringList{"--top", "2", "{a}", "{b}"}
        << QByteArray(R"({"records": 6, "years": [[2023, 2], [2024, 4]],
            "months": [["2023-06", 1], ["2023-12", 1], ["2024-03", 2], ["2024-11", 2]],
            "apps": [["AppA", 3], ["AppB", 2]],
            "os": [["Windows 11", 2], ["macOS", 1], ["mac OS", 1], ["unknown", 1], ["--", 1]],
            "users": [["jdoe", 2], ["jd oe", 2], ["unknown", 2]]})");
    QTest::newRow("one user, by the normalised name")
        << QStringList{"{a}", "--user", "jd oe", "--top=0", "{b}"}
        << QByteArray(R"({"records": 2, "years": [[2023, 1], [2024, 1]],
            "months": [["2023-06", 1], ["2024-03", 1]], "apps": [],
            "os": [["mac OS", 1], ["--", 1]], "users": [["jd oe", 2]]})");
    QTest::newRow("unknown selects empty and dashes")
        << QStringList{"--user=unknown", "{a}", "{b}"}
        << QByteArray(R"({"records": 2, "years": [[2023, 1], [2024, 1]],
            "months": [["2023-12", 1], ["2024-11", 1]], "apps": [["AppA", 1], ["AppB", 1]],
            "os": [["unknown", 1], ["Windows 11", 1]], "users": [["unknown", 2]]})");
    QTest::newRow("raw user name selects nothing")
        << QStringList{"--user", " jdoe", "{a}"}
        << QByteArray(R"({"records": 0, "years": [], "months": [], "apps": [], "os": [],
            "users": []})");
    QTest::newRow("the same file twice counts twice")
        << QStringList{"{b}", "--", "{b}"} << QByteArray(R"({"records": 4, "years": [[2023, 4]],
            "months": [["2023-06", 2], ["2023-12", 2]], "apps": [["AppB", 2], ["AppA", 2]],
            "os": [["Windows 11", 2], ["--", 2]], "users": [["unknown", 2], ["jd oe", 2]]})");
}

void TestStatsCli::summary() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);

    const Run run = runStats(withFiles(arguments));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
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

    const auto line = [](const char* timestamp, bool utc, int year, const char* rest) {
        return QByteArray("{\"timestamp\": \"") + timestamp +
               "\", \"utc\": " + (utc ? "true" : "false") +
               ", \"year\": " + QByteArray::number(year) + ", " + rest + "}\n";
    };
    const char* plainTexts = R"("app": "AppA", "user": "jdoe", "os": "macOS")";

    QTest::newRow("local time") << QStringList{}
                                << QByteArray("2024-03-05 10:00:00\tAppA\tx\tjdoe\ty\tmacOS\n")
                                << line("2024-03-05T10:00:00.000000", false, 2024, plainTexts);
    QTest::newRow("utc, converted from an offset into the year before")
        << QStringList{} << QByteArray("2024-01-01T00:30:00+01:00\tAppA\tx\tjdoe\ty\tmacOS\n")
        << line("2023-12-31T23:30:00.000000", true, 2023, plainTexts);
    QTest::newRow("fraction cut to microseconds")
        << QStringList{} << QByteArray("2024-03-05 10:00:00.1234567\tAppA\tx\tjdoe\ty\tmacOS\n")
        << line("2024-03-05T10:00:00.123456", false, 2024, plainTexts);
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
    QTest::newRow("invalid UTF-8 as U+FFFD") << QStringList{}
                                             << QByteArray("2024-03-05\tA\xff"
                                                           "B\tx\tjdoe\ty\tmacOS\n")
                                             << line("2024-03-05T00:00:00.000000", false, 2024,
                                                     "\"app\": \"A\xef\xbf\xbd"
                                                     "B\", \"user\": \"jdoe\", \"os\": \"macOS\"");
    QTest::newRow("records in file order, filtered by normalised user")
        << QStringList{"--user", "jd oe"}
        << QByteArray("2024-05-01\tB\tx\tjd  oe\ty\tmacOS\n"
                      "2024-04-01\tA\tx\tother\ty\tmacOS\n"
                      "2024-03-01\tA\tx\tjd oe\ty\tmacOS\n")
        << line("2024-05-01T00:00:00.000000", false, 2024,
                R"("app": "B", "user": "jd  oe", "os": "macOS")") +
               line("2024-03-01T00:00:00.000000", false, 2024,
                    R"("app": "A", "user": "jd oe", "os": "macOS")");
}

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

void TestStatsCli::fileErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("failing");

    QTest::newRow("missing file") << QStringList{"{a}", "{missing}"} << "{missing}";
    QTest::newRow("folder") << QStringList{"--records", "{dir}", "{a}"} << "{dir}";
}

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
    QVERIFY2(run.err.size() > prefix.size() + 1 && run.err.count('\n') == 1 &&
                 run.err.endsWith('\n'),
             run.err.constData());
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
}

void TestStatsCli::usageErrors() {
    QFETCH(QStringList, arguments);

    const Run run = runStats(withFiles(arguments));
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(
        run.err.contains("usage: tallyscope-stats [--user NAME] [--top N] [--records] FILE..."),
        run.err.constData());
}

void TestStatsCli::helpGoesToStdout() {
    const Run run = runStats({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY(run.out.startsWith("usage: tallyscope-stats "));
}

void TestStatsCli::failedOutputIsAnError() {
    if (!QFile::exists(QStringLiteral("/dev/full"))) {
        QSKIP("needs /dev/full");
    }
    const Run run = runStats({QStringLiteral("--records"), m_fileA}, QStringLiteral("/dev/full"));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("tallyscope-stats: "), run.err.constData());
}

QTEST_GUILESS_MAIN(TestStatsCli)
#include "tst_stats_cli.moc"
