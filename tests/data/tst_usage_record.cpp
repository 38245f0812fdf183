/*
 * Tests the usage-record reading code with Qt Test: timestamp parsing and its calendar arithmetic,
 * splitting lines into tab-separated fields, whole-file parsing from decoded text and from UTF-8
 * bytes on several threads, and the string pools that turn application, user and OS names into
 * ids. Most checks compare two paths that must agree: tryParse against tryParseUtf8, single-line
 * parsing against whole-file parsing, the portable line marker against the fastest one, and one
 * thread against several. Each data-driven slot pairs an X_data method that fills named columns
 * with an X method that fetches them. main fixes the process time zone before Qt starts, so local
 * results are the same on every machine.
 */
#include "data/records/line_marks.h"
#include "data/records/record_texts.h"
#include "data/records/response_lines.h"
#include "data/records/string_pool.h"
#include "data/records/timestamp.h"
#include "data/records/usage_record.h"
#include "data/records/year_file.h"
#include "data/records/year_file_stream.h"

#include <QCoreApplication>
#include <QDate>
#include <QFuture>
#include <QScopeGuard>
#include <QtConcurrent>
#include <QtTest>

#include <random>

using namespace tallyscope;

namespace {

// Wall-clock fields in the timestamp's own frame, with astronomical years.
QString civilText(const Timestamp& t) {
    // civil() breaks the instant into fields; the year is 64-bit and may be negative or longer
    // than four digits, so it is printed unpadded through long long while the other fields are
    // zero-padded, e.g. year -100 gives "-100-03-01 00:00:00.000000".
    const Timestamp::Civil c = t.civil();
    return QString::asprintf("%lld-%02d-%02d %02d:%02d:%02d.%06d", static_cast<long long>(c.year),
                             c.month, c.day, c.hour, c.minute, c.second, c.microsecond);
}

// Copies each view into an owning QString so that functions returning views can be compared with
// QStringList rows; any range of QStringView fits the auto parameter.
QStringList toStrings(const auto& views) {
    QStringList out;
    for (const QStringView v : views) {
        out << v.toString();
    }
    return out;
}

// A well-formed line of six tab-separated fields; the tryParseLines rows show that only fields 0,
// 1, 3 and 5 (time, application, user, operating system) reach the record.
const QString validLine = QStringLiteral("2024-03-05 10:00:00\tAppA\tx\tjdoe\ty\tmacOS");

} // namespace

// Qt Test runs private slots in declaration order and feeds each X from its X_data; the groups
// cover timestamps, line splitting and single records, whole files, and string pools.
class TstUsageRecord : public QObject {
    Q_OBJECT

private slots:
    void timeGrammar_data();
    void timeGrammar();
    void rangeBoundaries_data();
    void rangeBoundaries();
    void civilMatchesQDate();
    void commonLayoutMatchesCalendar();
    void civilOfNegativeMicros();
    void toDateTimeKeepsFrame();
    void toDateTimeInDaylightSavingGap();

    void splitByMarker_data();
    void splitByMarker();
    void tryParseLines_data();
    void tryParseLines();

    void lineMarksFindEveryTabAndFeed();
    void splitResponseLines_data();
    void splitResponseLines();
    void parseYearFileKeepsLineOrder();
    void parseYearFileEmptyInputs_data();
    void parseYearFileEmptyInputs();
    void parseYearFileUtf8MatchesDecodedText_data();
    void parseYearFileUtf8MatchesDecodedText();
    void invalidUtf8BecomesReplacement();
    void appendingKeepsEarlierRecords();
    void recordListReservedExactly_data();
    void recordListReservedExactly();
    void yearFileNameFormat();

    void cacheAgreesWithPool();
    void poolIsSharedAcrossThreads();
    void fullIdSpaceFailsTheParse_data();
    void fullIdSpaceFailsTheParse();
};

// The test process runs in a fixed zone east of UTC, so local timestamps show
// whether they were (wrongly) converted, and no result depends on the machine.

void TstUsageRecord::timeGrammar_data() {
    // utc and civil are checked only when valid is true; bad rows carry false and an empty string.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("utc");
    QTest::addColumn<QString>("civil");

    // Adds a row that must parse; civil is the expected output of civilText in the timestamp's own
    // frame.
    auto ok = [](const char* name, const QString& text, bool utc, const char* civil) {
        QTest::newRow(name) << text << true << utc << QString::fromLatin1(civil);
    };
    auto bad = [](const char* name, const QString& text) {
        QTest::newRow(name) << text << false << false << QString();
    };

    // Date-only input counts as local midnight.
    ok("date", "2024-03-05", false, "2024-03-05 00:00:00.000000");
    ok("date without dashes", "20240305", false, "2024-03-05 00:00:00.000000");
    ok("one dash", "2024-0305", false, "2024-03-05 00:00:00.000000");
    ok("hour after T", "2024-03-05T10", false, "2024-03-05 10:00:00.000000");
    ok("hour after space", "2024-03-05 10", false, "2024-03-05 10:00:00.000000");
    ok("minutes", "2024-03-05T10:30", false, "2024-03-05 10:30:00.000000");
    ok("minutes without colon", "2024-03-05 1030", false, "2024-03-05 10:30:00.000000");
    ok("seconds", "2024-03-05 10:00:00", false, "2024-03-05 10:00:00.000000");
    ok("seconds without colons", "20240305T103045", false, "2024-03-05 10:30:45.000000");
    ok("mixed colons", "2024-03-05T10:3045", false, "2024-03-05 10:30:45.000000");
    ok("fraction dot", "2024-03-05 10:00:00.5", false, "2024-03-05 10:00:00.500000");
    ok("fraction comma", "2024-03-05 10:00:00,012", false, "2024-03-05 10:00:00.012000");
    ok("fraction cut to micros", "2024-03-05 10:00:00.1234567", false,
       "2024-03-05 10:00:00.123456");
    ok("long fraction not rounded", "2024-03-05 10:00:00.99999999999999999999", false,
       "2024-03-05 10:00:00.999999");
    // A zone letter, in either case, makes the timestamp UTC without moving the wall-clock fields.
    ok("Z", "2024-03-05T10:00:00Z", true, "2024-03-05 10:00:00.000000");
    ok("z after hour", "2024-03-05T10z", true, "2024-03-05 10:00:00.000000");
    ok("space before Z", "2024-03-05 10:00 Z", true, "2024-03-05 10:00:00.000000");
    // Offsets are subtracted to reach UTC: 10:00 at +01:00 is stored as 09:00 UTC.
    ok("plus offset", "2024-03-05T10:00+01:00", true, "2024-03-05 09:00:00.000000");
    ok("offset without colon", "2024-03-05T10:00+0100", true, "2024-03-05 09:00:00.000000");
    ok("offset hours only", "2024-03-05T10:00+01", true, "2024-03-05 09:00:00.000000");
    ok("minus offset", "2024-03-05T10:00:00.25-05:30", true, "2024-03-05 15:30:00.250000");
    ok("space before offset", "2024-03-05T10 -0530", true, "2024-03-05 15:30:00.000000");
    // The offset can move the instant across a year boundary, so the civil year is taken after the
    // shift.
    ok("offset into previous year", "2024-01-01T00:30:00+01:00", true,
       "2023-12-31 23:30:00.000000");
    // A -23:30 offset adds 23 h 30 min: 10:00 + 23:30 = 33:30, which carries into 09:30 of the
    // next day.
    ok("offset into next day", "2024-03-05T10:00-23:30", true, "2024-03-06 09:30:00.000000");
    ok("six-digit year", "123456-01-02", false, "123456-01-02 00:00:00.000000");
    ok("plus sign", "+2024-03-05", false, "2024-03-05 00:00:00.000000");
    // Years are astronomical, so the year before 1 is 0, and year 0 is a leap year, which makes
    // 0000-02-29 a real date.
    ok("negative year", "-000100-03-01", false, "-100-03-01 00:00:00.000000");
    ok("year zero", "0000-02-29", false, "0-02-29 00:00:00.000000");
    // Without dashes the year is as long as the rest of the text allows.
    ok("ten digits", "2024030510", false, "202403-05-10 00:00:00.000000");
    // Out-of-range fields are not rejected but carried into the next larger field, up or down.
    ok("month 13", "2024-13-01", false, "2025-01-01 00:00:00.000000");
    ok("month 00", "2024-00-15", false, "2023-12-15 00:00:00.000000");
    ok("February 30", "2024-02-30", false, "2024-03-01 00:00:00.000000");
    ok("January 32", "2024-01-32", false, "2024-02-01 00:00:00.000000");
    // Day 00 is the last day of the month before, so its length depends on whether the year is
    // leap.
    ok("day 00 leap year", "2024-03-00", false, "2024-02-29 00:00:00.000000");
    ok("day 00 common year", "2023-03-00", false, "2023-02-28 00:00:00.000000");
    // Month 00 becomes December 2023, then day 00 steps back to the last day of November.
    ok("month and day 00", "2024-00-00", false, "2023-11-30 00:00:00.000000");
    ok("hour 24", "2024-12-31T24:00", false, "2025-01-01 00:00:00.000000");
    ok("minute 60", "2024-03-05T10:60", false, "2024-03-05 11:00:00.000000");
    ok("second 60", "2024-03-05T10:00:60", false, "2024-03-05 10:01:00.000000");
    // Worked carry: 99 s is 1 min 39 s; 100 min is 1 h 40 min; 100 h is 4 days 4 h; month 99 is 98
    // months after January 2024, i.e. March 2032; day 99 + 4 = 103 days from the end of February,
    // minus 31 and 30 and 31, is June 11.
    ok("all overflowing", "2024-99-99T99:99:99", false, "2032-06-11 04:40:39.000000");
    ok("century not leap", "1900-02-29", false, "1900-03-01 00:00:00.000000");
    // The layouts nearly every line has, which are read without the general grammar.
    ok("common layout with T", "2024-03-05T10:20:30", false, "2024-03-05 10:20:30.000000");
    ok("common layout, micros", "2024-03-05 10:20:30.123456", false, "2024-03-05 10:20:30.123456");
    ok("common layout, Z", "2024-03-05 10:20:30Z", true, "2024-03-05 10:20:30.000000");
    ok("common layout, millis", "2024-03-05 10:20:30.123", false, "2024-03-05 10:20:30.123000");
    ok("common layout, seven digits", "2024-03-05 10:20:30.1234567", false,
       "2024-03-05 10:20:30.123456");
    ok("common layout, comma", "2024-03-05 10:20:30,123456", false, "2024-03-05 10:20:30.123456");
    ok("common layout, micros and Z", "2024-03-05T10:20:30.123456Z", true,
       "2024-03-05 10:20:30.123456");
    // The shortcut carries like the grammar: 61 s gives 1 min 1 s, 62 min gives 1 h 2 min, 26 h
    // gives a day and 2 h, month 13 is January 2025, and day 46 of January is February 15.
    ok("common layout overflowing", "2024-13-45 25:61:61", false, "2025-02-15 02:02:01.000000");

    // Forms the grammar does not accept return no value rather than a guess.
    bad("empty", "");
    bad("day first", "05-03-2024");
    bad("slashes", "2024/03/05");
    bad("single-digit fields", "2024-3-5");
    bad("word", "yesterday");
    // The three- and seven-digit rows bound the year length accepted with dashes.
    bad("three-digit year", "202-03-05");
    bad("seven-digit year", "2024123-03-05");
    // Without a separator the digits after the day are not read as an hour.
    bad("hour without T or space", "2024-03-0510");
    bad("lower-case t", "2024-03-05t10");
    bad("two spaces", "2024-03-05  10");
    bad("tab", "2024-03-05\t10");
    bad("single-digit hour", "2024-03-05T1");
    bad("fraction without seconds", "2024-03-05T10:30.5");
    bad("fraction without digits", "2024-03-05T10:00:00.");
    bad("dangling colon", "2024-03-05T10:");
    bad("zone without time", "2024-03-05Z");
    bad("offset without time", "2024-03-05+01:00");
    bad("single-digit offset", "2024-03-05T10+1");
    bad("two spaces before zone", "2024-03-05T10  Z");
    bad("text after zone", "2024-03-05T10Z0");
    bad("leading space", " 2024-03-05");
    bad("trailing space", "2024-03-05 ");
    // Only ASCII digits count, even when other Unicode digits would convert.
    bad("full-width digits", QString::fromUtf16(u"\uFF12\uFF10\uFF12\uFF14-03-05"));
    bad("common layout, letter", "2024-03-05 10:2x:30");
    bad("common layout, trailing space", "2024-03-05 10:20:30 ");
    // Between date and time in the shortcut layout only a plain space is accepted, not a no-break
    // space.
    bad("common layout, no-break space", QString::fromUtf16(u"2024-03-05\u00A010:20:30"));
}

void TstUsageRecord::timeGrammar() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, utc);
    QFETCH(QString, civil);

    const std::optional<Timestamp> time = Timestamp::tryParse(text);
    // The optionals are compared whole below, so for bad rows the byte reader must also return no
    // value.
    QCOMPARE(time.has_value(), valid);
    if (valid) {
        QCOMPARE(time->isUtc(), utc);
        QCOMPARE(civilText(*time), civil);
    }
    // Read from the UTF-8 bytes, the same.
    QCOMPARE(Timestamp::tryParseUtf8(text.toUtf8()), time);
}

void TstUsageRecord::rangeBoundaries_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    // 100,000,000 days either side of 1970-01-01T00:00Z.
    QTest::newRow("last instant") << "275760-09-13T00:00:00Z" << true;
    // 24:00 on the day before carries onto the last instant, so the range is checked after
    // carrying, not on the written fields.
    QTest::newRow("carried onto last instant") << "275760-09-12T24:00Z" << true;
    QTest::newRow("past last instant") << "275760-09-13T00:00:00.000001Z" << false;
    QTest::newRow("first instant") << "-271821-04-20T00:00:00Z" << true;
    QTest::newRow("before first instant") << "-271821-04-19T23:59:59.999999Z" << false;
    // +00:01 moves the instant one minute earlier, below the first instant; the next row is one
    // minute past the end and is pulled back onto it.
    QTest::newRow("offset pushes below") << "-271821-04-20T00:00+00:01" << false;
    QTest::newRow("offset pulls inside") << "275760-09-13T00:01+00:01" << true;
    // Local times count from the instant they denote: the zone is 05:30 ahead.
    QTest::newRow("local last instant") << "275760-09-13T05:30" << true;
    QTest::newRow("local past last instant") << "275760-09-13T05:30:00.000001" << false;
    QTest::newRow("local first instant") << "-271821-04-20T05:30" << true;
    QTest::newRow("local before first instant") << "-271821-04-20T05:29:59.999999" << false;
    // Years the grammar reads but that fall far outside the range are rejected rather than
    // wrapped.
    QTest::newRow("largest year") << "999999-12-31T23:59:59.999999" << false;
    QTest::newRow("smallest year") << "-999999-01-01" << false;
    QTest::newRow("largest year with zone") << "+999999-99-99T99:99:99-23:59" << false;
}

void TstUsageRecord::rangeBoundaries() {
    QFETCH(QString, text);
    QFETCH(bool, valid);

    // tryParse and tryParseUtf8 must agree on validity and value for every row.
    QCOMPARE(Timestamp::tryParse(text).has_value(), valid);
    QCOMPARE(Timestamp::tryParseUtf8(text.toUtf8()), Timestamp::tryParse(text));
}

void TstUsageRecord::civilMatchesQDate() {
    // QDate counts years without a year zero; its Julian days give an independent
    // proleptic Gregorian calendar.
    constexpr qint64 epochJulianDay = 2440588;
    // A step of 997 days samples the whole range at many different positions in the month and year
    // while keeping the loop short.
    for (qint64 days = -Timestamp::maxDaysFromEpoch; days <= Timestamp::maxDaysFromEpoch;
         days += 997) {
        int qYear = 0;
        int qMonth = 0;
        int qDay = 0;
        // 2440588 is the Julian day of 1970-01-01, so days + epochJulianDay names the same date in
        // QDate.
        QDate::fromJulianDay(days + epochJulianDay).getDate(&qYear, &qMonth, &qDay);
        // QDate year -1 is astronomical year 0, so negative years shift up by one: QDate -2 is
        // year -1.
        const std::int64_t expectedYear = qYear < 0 ? qYear + 1 : qYear;

        std::int64_t year = 0;
        int month = 0;
        int day = 0;
        // The date must match QDate and also convert back to the same day count, checking both
        // directions.
        civilFromDays(days, year, month, day);
        if (year != expectedYear || month != qMonth || day != qDay ||
            daysFromCivil(year, month, day) != days) {
            QFAIL(qPrintable(QStringLiteral("day %1: %2-%3-%4, expected %5-%6-%7")
                                 .arg(days)
                                 .arg(year)
                                 .arg(month)
                                 .arg(day)
                                 .arg(expectedYear)
                                 .arg(qMonth)
                                 .arg(qDay)));
        }
    }
}

void TstUsageRecord::commonLayoutMatchesCalendar() {
    // The layout of nearly every line is read by a shortcut with a table of years; every day
    // of the years around the table's ends and some in it, and months and days that carry,
    // must give what the calendar arithmetic gives.
    for (const int firstYear : {1, 1895, 1968, 2020, 2150}) {
        for (int year = firstYear; year < firstYear + 10; ++year) {
            for (int month = 0; month <= 13; ++month) {
                for (int day = 0; day <= 32; ++day) {
                    // %04d pads small years to four digits, e.g. year 1 as "0001", so every text
                    // has the shortcut layout.
                    const QString text =
                        QString::asprintf("%04d-%02d-%02d 23:59:58.000001", year, month, day);
                    const std::optional<Timestamp> time = Timestamp::tryParseUtf8(text.toUtf8());
                    // daysFromCivil carries month 0, 13 and day 0, 32 the same way the parser
                    // must; 86,398 s is 23:59:58, plus one microsecond.
                    const std::int64_t expected =
                        daysFromCivil(year, month, day) * Timestamp::microsPerDay +
                        86'398 * Timestamp::microsPerSecond + 1;
                    // The layout has no zone, so every result must also be local.
                    if (!time || time->micros() != expected || time->isUtc()) {
                        QFAIL(qPrintable(text));
                    }
                }
            }
        }
    }
}

void TstUsageRecord::civilOfNegativeMicros() {
    // One microsecond before the epoch must floor into the last microsecond of 1969, not truncate
    // toward zero.
    const Timestamp t(-1, true);
    QCOMPARE(civilText(t), QStringLiteral("1969-12-31 23:59:59.999999"));
    QCOMPARE(t.year(), std::int64_t{1969});
    QCOMPARE(t.month(), 12);

    // A negative year with a positive fraction checks that year() and month() split negative
    // micros the same way.
    const Timestamp early = *Timestamp::tryParse(u"-000001-01-01T00:00:00.000001");
    QCOMPARE(early.year(), std::int64_t{-1});
    QCOMPARE(early.month(), 1);
    QCOMPARE(civilText(early), QStringLiteral("-1-01-01 00:00:00.000001"));
}

void TstUsageRecord::toDateTimeKeepsFrame() {
    // A local timestamp keeps its written wall clock as LocalTime, not converted from the +05:30
    // zone; microseconds are cut to milliseconds, 456789 to 456.
    const QDateTime local = Timestamp::tryParse(u"2024-03-05T10:20:30.456789")->toDateTime();
    QCOMPARE(local.timeSpec(), Qt::LocalTime);
    QCOMPARE(local.date(), QDate(2024, 3, 5));
    QCOMPARE(local.time(), QTime(10, 20, 30, 456));

    const Timestamp utc = *Timestamp::tryParse(u"2024-03-05T10:20:30.456789+01:00");
    const QDateTime utcTime = utc.toDateTime();
    QCOMPARE(utcTime.timeSpec(), Qt::UTC);
    // The UTC QDateTime holds the same instant, the microsecond count divided by 1000.
    QCOMPARE(utcTime.toMSecsSinceEpoch(), utc.micros() / 1000);
    QCOMPARE(utcTime.time(), QTime(9, 20, 30, 456));

    // Astronomical year -1 is QDate year -2, since QDate skips year zero; 23:00Z stays on December
    // 31 because the frame is UTC.
    const QDateTime ancient = Timestamp::tryParse(u"-000001-12-31T23:00Z")->toDateTime();
    QCOMPARE(ancient.date(), QDate(-2, 12, 31));
}

void TstUsageRecord::toDateTimeInDaylightSavingGap() {
    // A zone whose clocks jump from 02:00 to 03:00 on the last Sunday of March;
    // local date-times are read in the zone in force when they are used.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    // The guard restores the previous TZ on every return, including the early return of a failed
    // QCOMPARE, so later slots still run in the +05:30 zone.
    const auto restore = qScopeGuard([&zone] { qputenv("TZ", zone); });

    // 02:30 on 2024-03-31 does not exist in this zone, yet the conversion gives a valid LocalTime
    // value.
    const QDateTime skipped = Timestamp::tryParse(u"2024-03-31T02:30")->toDateTime();
    QVERIFY(skipped.isValid());
    QCOMPARE(skipped.timeSpec(), Qt::LocalTime);
    // The skipped wall time lands on 01:30 UTC.
    QCOMPARE(skipped.toUTC(), QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC));
    // 04:30 is after the jump, two hours ahead of UTC, so it is 02:30 UTC.
    QCOMPARE(Timestamp::tryParse(u"2024-03-31T04:30")->toDateTime().toUTC(),
             QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC));
}

void TstUsageRecord::splitByMarker_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");

    // An empty line and a tab-only line still give fields: n tabs give n + 1 empty fields.
    QTest::newRow("empty") << "" << QStringList{""};
    QTest::newRow("no tab") << "abc" << QStringList{"abc"};
    QTest::newRow("tabs only") << "\t\t" << QStringList{"", "", ""};
    QTest::newRow("six") << "a\tb\tc\td\te\tf" << QStringList{"a", "b", "c", "d", "e", "f"};
    // Fields past the sixth, empty or not, are dropped.
    QTest::newRow("more than six")
        << "a\tb\tc\td\te\tf\tg\th" << QStringList{"a", "b", "c", "d", "e", "f"};
    QTest::newRow("empty seventh")
        << "a\tb\tc\td\te\tf\t" << QStringList{"a", "b", "c", "d", "e", "f"};
    // Splitting does not trim; trimming happens later in record parsing.
    QTest::newRow("spaces kept") << " a \t b" << QStringList{" a ", " b"};
}

void TstUsageRecord::splitByMarker() {
    QFETCH(QString, line);
    QFETCH(QStringList, fields);

    // The views point into line, so they are copied out while line is alive.
    QCOMPARE(toStrings(UsageRecord::_splitByMarker(line)), fields);
}

void TstUsageRecord::tryParseLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("civil");
    QTest::addColumn<bool>("utc");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("os");

    // utc defaults to false, so only the UTC row passes it.
    auto ok = [](const char* name, const QString& line, const char* civil, const QString& app,
                 const QString& user, const QString& os, bool utc = false) {
        QTest::newRow(name) << line << true << QString::fromLatin1(civil) << utc << app << user
                            << os;
    };
    auto bad = [](const char* name, const QString& line) {
        QTest::newRow(name) << line << false << QString() << false << QString() << QString()
                            << QString();
    };

    ok("local", validLine, "2024-03-05 10:00:00.000000", "AppA", "jdoe", "macOS");
    // Any number of trailing carriage returns is stripped before the fields are read.
    ok("CR LF", validLine + "\r", "2024-03-05 10:00:00.000000", "AppA", "jdoe", "macOS");
    ok("two CRs", validLine + "\r\r", "2024-03-05 10:00:00.000000", "AppA", "jdoe", "macOS");
    ok("UTC", "2024-03-05T10:00:00Z\tAppA\tx\tjdoe\ty\tmacOS", "2024-03-05 10:00:00.000000", "AppA",
       "jdoe", "macOS", true);
    // Five tabs give exactly six fields, and empty text fields are accepted.
    ok("five tabs, empty fields", "2024-03-05\t\t\t\t\t", "2024-03-05 00:00:00.000000", "", "", "");
    ok("seventh field ignored", validLine + "\textra\t\tmore", "2024-03-05 10:00:00.000000", "AppA",
       "jdoe", "macOS");
    // In the time field, white space at the ends is dropped and an inner run of several
    // white-space characters becomes one space.
    ok("time runs collapsed", "  2024-03-05   10:00 \tAppA\tx\tjdoe\ty\tmacOS",
       "2024-03-05 10:00:00.000000", "AppA", "jdoe", "macOS");
    ok("mixed white-space run in time",
       QString::fromUtf16(u"2024-03-05\u00A0\u000B10:00\tAppA\tx\tjdoe\ty\tmacOS"),
       "2024-03-05 10:00:00.000000", "AppA", "jdoe", "macOS");
    // A byte-order mark at the start of a line is skipped.
    ok("byte-order mark", QString::fromUtf16(u"\uFEFF") + validLine, "2024-03-05 10:00:00.000000",
       "AppA", "jdoe", "macOS");
    // Application, user and OS are trimmed at the ends, including no-break and wide spaces, while
    // inner runs stay as written.
    ok("ends trimmed, inner runs kept",
       QString::fromUtf16(u"2024-03-05\t My  App \tx\t\u00A0j  doe\u2003\ty\t Windows \u3000 11"),
       "2024-03-05 00:00:00.000000", "My  App", "j  doe", QString::fromUtf16(u"Windows \u3000 11"));
    ok("unused fields ignored", "2024-03-05\tA\tanything at all\tu\t\u00e9\to",
       "2024-03-05 00:00:00.000000", "A", "u", "o");
    ok("dash user kept", "2024-03-05\tA\t\t--\t\t", "2024-03-05 00:00:00.000000", "A", "--", "");

    bad("empty", "");
    bad("carriage return only", "\r");
    bad("spaces only", "   ");
    // Tab-only lines fail because the time field is empty.
    bad("tabs only", "\t\t\t\t\t");
    bad("four tabs", "2024-03-05 10:00:00\tAppA\tx\tjdoe\ty");
    // A header line fails only because its first field is not a time.
    bad("header", "timestamp\tapp\tversion\tuser\thost\tos");
    bad("time not matching", "yesterday\tAppA\tx\tjdoe\ty\tmacOS");
    bad("empty time", "\tAppA\tx\tjdoe\ty\tmacOS");
    // A lone white-space character inside the time is kept as it is, and only a
    // space may stand between date and time.
    bad("single vertical tab in time", "2024-03-05\u000B10:00\tAppA\tx\tjdoe\ty\tmacOS");
    // The year is in the grammar but outside the range, which rejects the whole line.
    bad("time out of range", "999999-01-01\tAppA\tx\tjdoe\ty\tmacOS");
}

void TstUsageRecord::tryParseLines() {
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QFETCH(QString, civil);
    QFETCH(bool, utc);
    QFETCH(QString, app);
    QFETCH(QString, user);
    QFETCH(QString, os);

    const std::optional<UsageRecord> record = UsageRecord::tryParse(line);
    QCOMPARE(record.has_value(), valid);
    // The parser of whole files reads the line from its bytes: the same record.
    const RecordList fromBytes = parseYearFileUtf8(line.toUtf8());
    QCOMPARE(fromBytes.size(), std::size_t(valid ? 1 : 0));
    if (!valid) {
        return;
    }
    // operator== compares whole records, so the byte path must match in every field.
    QVERIFY(fromBytes.front() == *record);
    QCOMPARE(civilText(record->timestamp()), civil);
    QCOMPARE(record->timestamp().isUtc(), utc);
    QCOMPARE(record->app(), app);
    QCOMPARE(record->user(), user);
    QCOMPARE(record->os(), os);
    // year() follows the civil year of the timestamp, so an offset that crosses a year boundary
    // changes it.
    QCOMPARE(record->year(), record->timestamp().civil().year);
}

void TstUsageRecord::lineMarksFindEveryTabAndFeed() {
    // Both markers, whichever one the parser runs here, against a byte-by-byte reading:
    // every position, and bytes that differ from a tab or a line feed in one bit only.
    const char bytes[] = {'\t', '\n', '\x0B', '\x08', '\x89', '\x8A', 'a', '\0'};
    // The fixed seed makes every run test the same 2000 blocks.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        char block[64];
        LineMarks expected;
        for (int i = 0; i < 64; ++i) {
            // random() % 8 picks one of the eight bytes, including NUL, so all positions see every
            // byte value.
            block[i] = bytes[random() % std::size(bytes)];
            // Bit i of each mask is set when byte i is that character, least significant bit
            // first.
            expected.feeds |= std::uint64_t(block[i] == '\n') << i;
            expected.tabs |= std::uint64_t(block[i] == '\t') << i;
        }
        QVERIFY(portableLineMarks(block) == expected);
        // fastestLineMarker may choose a different routine per machine, so it is checked against
        // the same byte-wise masks as the portable one.
        QVERIFY(fastestLineMarker()(block) == expected);
    }
}

void TstUsageRecord::splitResponseLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    // Only line feeds break lines; empty lines are dropped, while CR-only and blank lines are kept
    // for the record parser to reject.
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("line feeds only") << "\n\n\n" << QStringList{};
    QTest::newRow("no final line feed") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("final line feed") << "a\nb\n" << QStringList{"a", "b"};
    QTest::newRow("empty lines dropped") << "\na\n\n\nb\n\n" << QStringList{"a", "b"};
    QTest::newRow("CR kept") << "a\r\nb\r\n" << QStringList{"a\r", "b\r"};
    QTest::newRow("CR-only line kept") << "a\n\r\nb" << QStringList{"a", "\r", "b"};
    QTest::newRow("blank line kept") << "  \n\t" << QStringList{"  ", "\t"};
    QTest::newRow("lone CR not a break") << "a\rb" << QStringList{"a\rb"};
}

void TstUsageRecord::splitResponseLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);

    QCOMPARE(toStrings(tallyscope::splitResponseLines(text)), lines);
}

void TstUsageRecord::parseYearFileKeepsLineOrder() {
    // The BOM line is read; the header and the CR-only line fail; Second's +01:00 puts it in 2023;
    // Third has only three tabs and is dropped; Fourth's month 13 carries into 2025.
    const QString text = QString::fromUtf16(u"\uFEFF2024-01-02\tFirst\t\tu1\t\tos\r\n"
                                            u"timestamp\tapp\tversion\tuser\thost\tos\r\n"
                                            u"\r\n"
                                            u"2024-01-01T00:30:00+01:00\tSecond\t\tu2\t\tos\r\n"
                                            u"2024-13-01\tThird\t\tu1\n"
                                            u"\n"
                                            u"2024-13-01\tFourth\t\tu1\t\tos");
    const RecordList records = parseYearFile(text);

    QStringList apps;
    QList<qint64> years;
    for (const UsageRecord& r : records) {
        apps << r.app();
        years << r.year();
    }
    QCOMPARE(apps, (QStringList{"First", "Second", "Fourth"}));
    QCOMPARE(years, (QList<qint64>{2024, 2023, 2025}));

    // The cached path of a whole file gives exactly the records of single lines.
    RecordList single;
    // The reference splits with the same function and parses line by line, bypassing the
    // whole-file path.
    for (const QStringView line : tallyscope::splitResponseLines(text)) {
        if (auto r = UsageRecord::tryParse(line)) {
            single.push_back(*r);
        }
    }
    QVERIFY(records == single);
}

void TstUsageRecord::parseYearFileEmptyInputs_data() {
    QTest::addColumn<QString>("text");

    // Inputs with no valid line give an empty list rather than an error.
    QTest::newRow("empty") << "";
    QTest::newRow("line feeds") << "\n\n\n";
    QTest::newRow("CR LF") << "\r\n\r\n";
    QTest::newRow("no valid line") << "timestamp\tapp\tv\tuser\th\tos\nnot a line\n";
}

void TstUsageRecord::parseYearFileEmptyInputs() {
    QFETCH(QString, text);

    QVERIFY(parseYearFile(text).empty());
}

void TstUsageRecord::parseYearFileUtf8MatchesDecodedText_data() {
    QTest::addColumn<QByteArray>("bytes");

    // Lines of every kind, repeated past the size of the pieces the bytes are
    // decoded in, so that piece boundaries fall between many kinds of line.
    const QByteArray mixed = "2024-03-05 10:00:00\tAppA\tx\tjdoe\ty\tmacOS\n"
                             "2024-03-05T10:00Z\tApp\xC3\xA9\t\tu\xF0\x9F\x98\x80\t\tos\r\n"
                             "2024-03-06\tBad\xC3\t\tu\xE2\x82\t\tos\xC3\n"
                             "\xEF\xBB\xBF"
                             "2024-03-07\tBom\t\tu\t\t\xED\xA0\x80\n"
                             "\n\n"
                             "not a record\n"
                             "2024-03-08\t\xFF\xFE\t\t\t\t\n";
    // The leading byte-order mark sits at offset 0 of the whole input, where only the first piece
    // sees it.
    QByteArray repeated = "\xEF\xBB\xBF";
    for (int i = 0; i < 1500; ++i) {
        repeated += mixed;
        // Every 97th copy adds a line of 0 to 12 'x' bytes, shifting later lines so piece
        // boundaries fall at varied offsets; length 0 gives an empty line.
        if (i % 97 == 0) {
            repeated += QByteArray(i % 13, 'x') + "\n";
        }
    }
    QTest::newRow("many pieces") << repeated;
    QTest::newRow("truncated sequence at the end") << repeated + "2024-03-09\ta\t\tb\t\tc\xE2\x82";
    // A 200,000-byte field with a lone lead byte at its end makes one line span several pieces.
    QByteArray longLine = "2024-03-10\t" + QByteArray(200'000, 'L') + "\xC3\t\tu\t\tos";
    QTest::newRow("line longer than a piece") << mixed + longLine + "\n" + mixed;
    QTest::newRow("long last line") << mixed + longLine;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("line feeds") << QByteArray(100'000, '\n');

    // Texts of every length up to 40 bytes that differ anywhere, and texts that differ
    // only in the white space around them, which is trimmed after they are told apart.
    QByteArray distinct;
    // Each line differs at one position, and the user is the prefix before that position, so at =
    // 0 also gives an empty user.
    for (int length = 1; length <= 40; ++length) {
        for (int at = 0; at < length; ++at) {
            QByteArray text(length, 'u');
            text[at] = 'v';
            distinct += "2024-03-05\t" + text + "\t\t" + text.left(at) + "\t\t" + text + "\n";
        }
    }
    // These padded forms trim to one text, so both paths must trim after interning-time comparison
    // and still agree.
    for (const char* padded :
         {"u", " u", "u ", "\xC2\xA0u", "u\xE3\x80\x80", "\xEF\xBB\xBFu", "\vu\r"}) {
        distinct += QByteArray("2024-03-05\t") + padded + "\t\t" + padded + "\t\t" + padded + "\n";
    }
    // Repeating the block three times makes later lines hit ids already interned.
    QTest::newRow("distinct and padded texts") << distinct.repeated(3);
    // One line of every time layout the sample data and the grammar know.
    QTest::newRow("time layouts") << QByteArray("2024-03-05 10:20:30\tA\t\tu\t\to\n"
                                                "2024-03-05T10:20:30.123456\tA\t\tu\t\to\n"
                                                "2024-03-05T10:20:30Z\tA\t\tu\t\to\n"
                                                "2024-03-05 10:20:30,123\tA\t\tu\t\to\n"
                                                "2024-03-05T10:20:30+02:00\tA\t\tu\t\to\n"
                                                "20240305T102030\tA\t\tu\t\to\n"
                                                " 2024-03-05  10:20 \tA\t\tu\t\to\n"
                                                "\xC2\xA0"
                                                "2024-03-05\xE2\x80\x83\xE2\x80\x83"
                                                "10:20\tA\t\tu\t\to\n"
                                                "2024-03-05\xC2\xA0"
                                                "10:20\tA\t\tu\t\to\n"
                                                "+275760-09-13T00:00:00Z\tA\t\tu\t\to\n"
                                                "275760-09-13T00:00:00.000001Z\tA\t\tu\t\to\n");
}

void TstUsageRecord::parseYearFileUtf8MatchesDecodedText() {
    QFETCH(QByteArray, bytes);

    // The reference decodes the whole input with QString::fromUtf8 first and parses the text path.
    const RecordList expected = parseYearFile(QString::fromUtf8(bytes));
    // However the bytes are cut into pieces for threads, the records are the same.
    for (const int threads : {0, 1, 2, 3, 7}) {
        const RecordList actual = parseYearFileUtf8(bytes, threads);
        // Sizes are compared first so a mismatch shows the counts before the full comparison.
        QCOMPARE(actual.size(), expected.size());
        QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1 threads").arg(threads)));
    }
}

void TstUsageRecord::invalidUtf8BecomesReplacement() {
    // The literal is split after \xFF because "\xFFB" would be read as one hex escape; each
    // invalid or truncated sequence becomes one U+FFFD.
    const RecordList records = parseYearFileUtf8("2024-03-05\tA\xFF"
                                                 "B\t\tu\xFE\t\t\xC3\xA9t\xC3");
    QCOMPARE(records.size(), std::size_t{1});
    QCOMPARE(records[0].app(), QString::fromUtf16(u"A\uFFFDB"));
    QCOMPARE(records[0].user(), QString::fromUtf16(u"u\uFFFD"));
    QCOMPARE(records[0].os(), QString::fromUtf16(u"\u00E9t\uFFFD"));
}

void TstUsageRecord::appendingKeepsEarlierRecords() {
    QByteArray first;
    QByteArray second;
    // The two years differ in year, zone, line ending and names, so a mix-up would show in the
    // records.
    for (int i = 0; i < 3000; ++i) {
        first += "2024-03-05 10:00:00\tFirst" + QByteArray::number(i % 7) + "\t\tu\t\to\n";
        second += "2025-03-05T10:00:00Z\tSecond" + QByteArray::number(i % 5) + "\t\tv\t\tp\r\n";
    }
    RecordList expected = parseYearFileUtf8(first);
    const RecordList secondAlone = parseYearFileUtf8(second);
    // The expected list is the first year's records followed by the second's, parsed apart.
    expected.insert(expected.end(), secondAlone.begin(), secondAlone.end());
    for (const int threads : {1, 2, 3}) {
        RecordList records = parseYearFileUtf8(first, threads);
        appendYearFileUtf8(second, records, threads);
        // Appending must leave the first year's records in place and in order.
        QVERIFY(records == expected);
        // Grown by what the second year needs: a line of room per piece at most.
        QVERIFY(records.capacity() <= records.size() + std::size_t(threads));
    }
}

void TstUsageRecord::recordListReservedExactly_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("finalFeed");

    // 7, 8 and 9 lines sit around a multiple of eight; 1000 spans many words of the count.
    for (const int lines : {1, 7, 8, 9, 1000}) {
        QTest::addRow("%d lines", lines) << lines << true;
        QTest::addRow("%d lines, no final feed", lines) << lines << false;
    }
}

void TstUsageRecord::recordListReservedExactly() {
    QFETCH(int, lines);
    QFETCH(bool, finalFeed);

    // Lines of varying length, so that line feeds fall at every position of the
    // words the bytes are counted in.
    QByteArray bytes;
    for (int i = 0; i < lines; ++i) {
        // The application grows by i % 11 bytes, so line feeds land at shifting offsets.
        bytes += "2024-03-05\tA" + QByteArray(i % 11, 'a') + "\t\tu\t\to";
        if (finalFeed || i + 1 < lines) {
            bytes += '\n';
        }
    }
    const RecordList fromBytes = parseYearFileUtf8(bytes);
    QCOMPARE(fromBytes.size(), std::size_t(lines));
    // Capacity at most one over size means the list is reserved from a count of lines, not grown
    // step by step.
    QVERIFY(fromBytes.capacity() <= fromBytes.size() + 1);
    const RecordList fromText = parseYearFile(QString::fromUtf8(bytes));
    QCOMPARE(fromText.size(), std::size_t(lines));
    QVERIFY(fromText.capacity() <= fromText.size() + 1);
}

void TstUsageRecord::yearFileNameFormat() {
    // The year is written without padding, and five digits are kept.
    QCOMPARE(yearFileName(2024), QStringLiteral("record-2024.tsv"));
    QCOMPARE(yearFileName(10000), QStringLiteral("record-10000.tsv"));
}

void TstUsageRecord::cacheAgreesWithPool() {
    StringPool pool;
    // Id 0 is taken by the empty text; an unknown id such as 12345 yields an empty QString, not an
    // error.
    QCOMPARE(pool.intern(u""), StringId{0});
    QCOMPARE(pool.text(0), QString());
    QCOMPARE(pool.text(12345), QString());

    // The cache sits in front of the pool; ids it returns must be the pool's ids.
    StringPool::Cache cache(pool);
    // Enough distinct texts to make the cache grow several times, with prefixes
    // and lengths that collide in naive hashes.
    QStringList texts;
    for (int i = 0; i < 2000; ++i) {
        // Each text ends in its index, so all 2000 are distinct, while the run of 1 to 7 repeated
        // letters gives shared prefixes and lengths.
        texts << QString(i % 7 + 1, QChar(u'a' + i % 26)) + QString::number(i);
    }
    QList<StringId> first;
    for (const QString& t : texts) {
        first << cache.intern(t);
    }
    // Walking back in reverse checks that ids stay the same after the cache has grown, and that
    // the pool alone gives the same id and text.
    for (qsizetype i = texts.size() - 1; i >= 0; --i) {
        QCOMPARE(cache.intern(texts[i]), first[i]);
        QCOMPARE(pool.intern(texts[i]), first[i]);
        QCOMPARE(pool.text(first[i]), texts[i]);
    }
    // The pool counts the empty text as an entry, hence texts plus one.
    QCOMPARE(pool.size(), std::size_t(texts.size() + 1));
    QCOMPARE(cache.intern(u""), StringId{0});
}

void TstUsageRecord::poolIsSharedAcrossThreads() {
    StringPool pool;
    constexpr int workers = 4;
    constexpr int distinct = 500;
    QList<QFuture<QList<StringId>>> futures;
    // Each stride is coprime with 500, so (k * stride + w * 37) % 500 visits every index once,
    // starting at a different place per worker.
    constexpr int strides[workers] = {1, 3, 7, 9}; // coprime with `distinct`
    for (int w = 0; w < workers; ++w) {
        // Each worker has its own Cache over the shared pool; result() below waits for every
        // worker before pool leaves scope.
        futures << QtConcurrent::run([&pool, w, &strides] {
            StringPool::Cache cache(pool);
            QList<StringId> ids(distinct);
            // Each worker walks the texts in a different order, so that first
            // interning of a text races between threads.
            for (int k = 0; k < distinct; ++k) {
                const int i = (k * strides[w] + w * 37) % distinct;
                ids[i] = cache.intern(QStringLiteral("user-%1").arg(i));
            }
            return ids;
        });
    }
    // Every worker must hold the same id for each text, whichever thread interned it first.
    const QList<StringId> ids = futures.first().result();
    for (auto& f : futures) {
        QCOMPARE(f.result(), ids);
    }
    for (int i = 0; i < distinct; ++i) {
        QCOMPARE(pool.text(ids[i]), QStringLiteral("user-%1").arg(i));
    }
    // 500 texts plus the empty entry: a raced text was added only once.
    QCOMPARE(pool.size(), std::size_t(distinct + 1));
}

void TstUsageRecord::fullIdSpaceFailsTheParse_data() {
    // Only the application and OS fields are run here; the message column is the expected what()
    // text.
    QTest::addColumn<int>("field"); // 1: application, 3: user, 5: operating system
    QTest::addColumn<QString>("message");
    QTest::newRow("applications") << 1 << u"more than 65535 distinct applications"_qs;
    QTest::newRow("operating systems") << 5 << u"more than 65535 distinct operating systems"_qs;
}

// Application and operating-system ids have 16 bits: a name beyond the 65 535th fails the parse
// with a message, on every path, instead of counting under another name.
void TstUsageRecord::fullIdSpaceFailsTheParse() {
    QFETCH(int, field);
    QFETCH(QString, message);
    // Builds a year file of names lines, each with a distinct name in the chosen field and fixed
    // text elsewhere.
    const auto yearFile = [field](int names) {
        QByteArray bytes;
        for (int i = 0; i < names; ++i) {
            QByteArray fields[6] = {"2024-03-05 10:00:00", "app", "1.0", "jdoe", "WS-1", "Linux"};
            fields[field] = "name " + QByteArray::number(i);
            bytes += fields[0];
            for (int f = 1; f < 6; ++f) {
                bytes += '\t' + fields[f];
            }
            bytes += '\n';
        }
        return bytes;
    };
    // 65,535 names fill the ids; one more must fail.
    const QByteArray fits = yearFile(65'535);
    const QByteArray tooMany = yearFile(65'536);
    {
        RecordTexts texts;
        const RecordList records = parseYearFileUtf8(fits, 1, texts);
        QCOMPARE(records.size(), std::size_t(65'535));
        const StringPool& pool = field == 1 ? texts.apps() : texts.oses();
        const StringId last = field == 1 ? records.back().appId() : records.back().osId();
        // Id 0 is the empty text, so the 65,535th name, "name 65534", gets id 65,535.
        QCOMPARE(last, StringId{65'535});
        QCOMPARE(pool.text(last), u"name 65534"_qs);
    }
    // Returns what() of a std::length_error, or an empty string when nothing is thrown, which then
    // fails the comparison; other exceptions propagate.
    const auto failure = [&](auto parse) -> QString {
        try {
            parse();
        } catch (const std::length_error& error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    };
    QCOMPARE(failure([&] {
                 RecordTexts texts;
                 // The byte path on two threads must throw the same error.
                 parseYearFileUtf8(tooMany, 2, texts);
             }),
             message);
    QCOMPARE(failure([&] {
                 RecordTexts texts;
                 // The decoded-text path must throw the same error.
                 parseYearFile(QString::fromUtf8(tooMany), texts);
             }),
             message);
    // As the loader and the report read: in pieces, batches parsed on the pool.
    QCOMPARE(failure([&] {
                 RecordTexts texts;
                 RecordList records;
                 // The stream is fed all bytes in one call and then finished; the overflow must
                 // surface as the same exception by the end.
                 YearFileStream stream(records, 4096, texts, 2);
                 stream.append(tooMany);
                 stream.finish();
             }),
             message);
}

int main(int argc, char** argv) {
    // 05:30 ahead of UTC, no daylight saving; set before Qt reads the zone.
    qputenv("TZ", "<+0530>-05:30");
    // The zone must be set before QCoreApplication, since Qt reads TZ once at start-up.
    QCoreApplication app(argc, argv);
    TstUsageRecord test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_usage_record.moc"
