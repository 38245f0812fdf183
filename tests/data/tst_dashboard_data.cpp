#include "data/aggregates/dashboard_data.h"
#include "data/records/timestamp.h"
#include "data/records/usage_record.h"

#include <QTest>

#include <limits>
#include <stdexcept>

using namespace tallyscope;

Q_DECLARE_METATYPE(tallyscope::Timestamp)

namespace {

constexpr std::int64_t microsPerDay = 86'400'000'000;
constexpr std::int64_t microsPerMinute = 60'000'000;

Timestamp at(std::int64_t year, int month, int day, int hour = 12, int minute = 0,
             bool utc = false) {
    return Timestamp(daysFromCivil(year, month, day) * microsPerDay +
                         (hour * 60 + minute) * microsPerMinute,
                     utc);
}

// One record per text, the text in the field under test and fixed values elsewhere.
RecordList recordsWith(const QString& field, const QStringList& texts) {
    RecordList records;
    for (const QString& text : texts) {
        const QString app = field == u"apps" ? text : QStringLiteral("App");
        const QString user = field == u"users" ? text : QStringLiteral("jdoe");
        const QString os = field == u"os" ? text : QStringLiteral("macOS");
        records.emplace_back(at(2024, 3, 5), app, user, os);
    }
    return records;
}

template <typename Key>
QStringList flat(const CountList<Key>& counts) {
    QStringList out;
    for (const auto& [key, count] : counts) {
        out << QStringLiteral("%1:%2").arg(key).arg(count);
    }
    return out;
}

TextCounts countsOf(const DashboardData& data, const QString& field) {
    if (field == u"apps") {
        return data.topApps(9999);
    }
    return field == u"os" ? data.countByOs() : data.countByUser();
}

// n distinct keys; key i appears twice when i is a multiple of 3, else once. The keys
// first appear in descending name order, so any sort by key would show.
QStringList manyTies(int n, QStringList* expected) {
    QStringList texts;
    QStringList twice;
    QStringList once;
    for (int i = n - 1; i >= 0; --i) {
        const QString key = QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0'));
        texts << key;
        (i % 3 == 0 ? twice : once) << key;
    }
    texts << twice;
    expected->clear();
    for (const QString& key : twice) {
        *expected << key + QStringLiteral(":2");
    }
    for (const QString& key : once) {
        *expected << key + QStringLiteral(":1");
    }
    return texts;
}

} // namespace

class TestDashboardData : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void emptyRecordsGiveEmptyResults();
    void normalizeUserKeys_data();
    void normalizeUserKeys();
    void countDescending_data();
    void countDescending();
    void topAppsLimit_data();
    void topAppsLimit();
    void topAppsRejectsNegativeLimit();
    void timeKeys_data();
    void timeKeys();
};

void TestDashboardData::initTestCase() {
    // A zone far east of UTC: reading a UTC timestamp as local time would move
    // 2023-12-31 23:30Z into 2024.
    qputenv("TZ", "Pacific/Kiritimati");
}

void TestDashboardData::emptyRecordsGiveEmptyResults() {
    const RecordList records;
    const DashboardData data(records);
    QVERIFY(data.countByYear().empty());
    QVERIFY(data.countByYearMonth().empty());
    QVERIFY(data.topApps(15).empty());
    QVERIFY(data.topApps(0).empty());
    QVERIFY(data.countByOs().empty());
    QVERIFY(data.countByUser().empty());
}

void TestDashboardData::normalizeUserKeys_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("key");

    QTest::newRow("plain") << "jdoe"
                           << "jdoe";
    QTest::newRow("outer spaces") << "  jdoe\t"
                                  << "jdoe";
    QTest::newRow("inner run") << "jd  oe"
                               << "jd oe";
    QTest::newRow("inner tab kept") << "jd\toe"
                                    << "jd\toe";
    QTest::newRow("inner mixed run") << "jd \t oe"
                                     << "jd oe";
    QTest::newRow("case kept") << "JDoe"
                               << "JDoe";
    QTest::newRow("empty") << ""
                           << "unknown";
    QTest::newRow("white space only") << " \t\u00a0"
                                      << "unknown";
    QTest::newRow("dashes") << "--"
                            << "unknown";
    QTest::newRow("padded dashes") << " -- "
                                   << "unknown";
    QTest::newRow("three dashes") << "---"
                                  << "---";
    QTest::newRow("spaced dashes") << "- -"
                                   << "- -";
    QTest::newRow("literal unknown") << "unknown"
                                     << "unknown";
}

void TestDashboardData::normalizeUserKeys() {
    QFETCH(QString, user);
    QFETCH(QString, key);
    QCOMPARE(normalizeUser(user), key);
}

void TestDashboardData::countDescending_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("users: outer and inner white space merge")
        << "users" << QStringList{" jdoe", "jdoe", "jd  oe", "jd oe"}
        << QStringList{"jdoe:2", "jd oe:2"};
    QTest::newRow("users: absent names count as unknown")
        << "users" << QStringList{"", "--", "unknown", "jdoe"}
        << QStringList{"unknown:3", "jdoe:1"};
    QTest::newRow("users: case matters")
        << "users" << QStringList{"JDoe", "jdoe", "jdoe"} << QStringList{"jdoe:2", "JDoe:1"};
    QTest::newRow("users: merged key keeps its first place")
        << "users" << QStringList{"x", "jd  oe", "y", "jd oe", "y"}
        << QStringList{"jd oe:2", "y:2", "x:1"};
    QTest::newRow("os: dashes stay")
        << "os" << QStringList{"--", "macOS", "--"} << QStringList{"--:2", "macOS:1"};
    QTest::newRow("os: inner run collapses")
        << "os" << QStringList{"mac  OS", "mac OS", "Linux"} << QStringList{"mac OS:2", "Linux:1"};
    QTest::newRow("os: empty is unknown")
        << "os" << QStringList{"", "Linux", " "} << QStringList{"unknown:2", "Linux:1"};
    QTest::newRow("apps: kept as parsed")
        << "apps" << QStringList{"My  App", "My App", "", " My App", "My App"}
        << QStringList{"My App:2", "My  App:1", ":1", " My App:1"};
    QTest::newRow("apps: larger count first")
        << "apps" << QStringList{"A", "B", "C", "C", "B", "C"} << QStringList{"C:3", "B:2", "A:1"};

    QStringList expected;
    for (const QString field : {"users", "os", "apps"}) {
        const QStringList texts = manyTies(40, &expected);
        QTest::addRow("%s: ties beyond 33 keys keep first appearance", qPrintable(field))
            << field << texts << expected;
    }
}

void TestDashboardData::countDescending() {
    QFETCH(QString, field);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);

    const RecordList records = recordsWith(field, texts);
    const DashboardData data(records);
    QCOMPARE(flat(countsOf(data, field)), expected);
    // A second call gives the same result.
    QCOMPARE(flat(countsOf(data, field)), expected);
}

void TestDashboardData::topAppsLimit_data() {
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("more than there are") << qint64(15) << QStringList{"B:5", "A:3", "C:3"};
    QTest::newRow("exactly all") << qint64(3) << QStringList{"B:5", "A:3", "C:3"};
    QTest::newRow("cut inside a tie") << qint64(2) << QStringList{"B:5", "A:3"};
    QTest::newRow("zero") << qint64(0) << QStringList{};
}

void TestDashboardData::topAppsLimit() {
    QFETCH(qint64, limit);
    QFETCH(QStringList, expected);

    // A (3 runs) is seen before B (5 runs), C (3 runs) after both.
    const RecordList records =
        recordsWith("apps", {"A", "B", "A", "B", "B", "C", "A", "B", "C", "B", "C"});
    const DashboardData data(records);
    QCOMPARE(flat(data.topApps(limit)), expected);
    QCOMPARE(flat(data.topApps(9999)), (QStringList{"B:5", "A:3", "C:3"}));
    QCOMPARE(flat(data.topApps(limit)), expected);
}

void TestDashboardData::topAppsRejectsNegativeLimit() {
    const RecordList records = recordsWith("apps", {"A"});
    const DashboardData data(records);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, data.topApps(-1));
    QCOMPARE(flat(data.topApps(1)), QStringList{"A:1"});
}

void TestDashboardData::timeKeys_data() {
    QTest::addColumn<QList<Timestamp>>("times");
    QTest::addColumn<QStringList>("years");
    QTest::addColumn<QStringList>("months");

    QTest::newRow("months in calendar order")
        << QList<Timestamp>{at(2024, 3, 5), at(2024, 11, 17), at(2023, 12, 1), at(2024, 3, 31)}
        << QStringList{"2023:1", "2024:3"} << QStringList{"2023-12:1", "2024-03:2", "2024-11:1"};
    QTest::newRow("years sorted ascending")
        << QList<Timestamp>{at(2026, 1, 1), at(2024, 6, 1), at(2025, 6, 1), at(2024, 6, 2)}
        << QStringList{"2024:2", "2025:1", "2026:1"}
        << QStringList{"2024-06:2", "2025-06:1", "2026-01:1"};
    QTest::newRow("UTC record read in its own frame")
        << QList<Timestamp>{at(2023, 12, 31, 23, 30, true), at(2024, 1, 1, 0, 30, true)}
        << QStringList{"2023:1", "2024:1"} << QStringList{"2023-12:1", "2024-01:1"};
    QTest::newRow("local and UTC records of one wall time share keys")
        << QList<Timestamp>{at(2024, 2, 29, 23, 59), at(2024, 2, 29, 23, 59, true)}
        << QStringList{"2024:2"} << QStringList{"2024-02:2"};
    QTest::newRow("month edges to the microsecond")
        << QList<Timestamp>{Timestamp(daysFromCivil(2024, 2, 1) * microsPerDay - 1, false),
                            Timestamp(daysFromCivil(2024, 2, 1) * microsPerDay, false),
                            Timestamp(daysFromCivil(2025, 1, 1) * microsPerDay - 1, false),
                            Timestamp(daysFromCivil(2025, 1, 1) * microsPerDay, false)}
        << QStringList{"2024:3", "2025:1"}
        << QStringList{"2024-01:1", "2024-02:1", "2024-12:1", "2025-01:1"};
    QTest::newRow("before 1970 counts by floor division")
        << QList<Timestamp>{Timestamp(-1, false), Timestamp(0, false)}
        << QStringList{"1969:1", "1970:1"} << QStringList{"1969-12:1", "1970-01:1"};
    QTest::newRow("ends of the micros range")
        << QList<Timestamp>{Timestamp(std::numeric_limits<std::int64_t>::min(), false),
                            Timestamp(std::numeric_limits<std::int64_t>::max(), true),
                            Timestamp(std::numeric_limits<std::int64_t>::min() + 1, false)}
        << QStringList{"-290308:2", "294247:1"} << QStringList{"-290308-12:2", "294247-01:1"};
    QTest::newRow("months revisited out of order")
        << QList<Timestamp>{at(2024, 1, 9), at(2024, 5, 1), at(2024, 1, 10), at(2024, 5, 2),
                            at(2024, 1, 11)}
        << QStringList{"2024:5"} << QStringList{"2024-01:3", "2024-05:2"};
    QTest::newRow("odd years sort by key text")
        << QList<Timestamp>{at(2024, 3, 1), at(10000, 5, 1), at(-1, 7, 1), at(0, 1, 1),
                            at(999, 9, 1)}
        << QStringList{"-1:1", "0:1", "999:1", "2024:1", "10000:1"}
        << QStringList{"-1-07:1", "0-01:1", "10000-05:1", "2024-03:1", "999-09:1"};
}

void TestDashboardData::timeKeys() {
    QFETCH(QList<Timestamp>, times);
    QFETCH(QStringList, years);
    QFETCH(QStringList, months);

    RecordList records;
    for (const Timestamp& time : times) {
        records.emplace_back(time, u"App", u"jdoe", u"macOS");
    }
    const DashboardData data(records);
    QCOMPARE(flat(data.countByYear()), years);
    QCOMPARE(flat(data.countByYearMonth()), months);
}

QTEST_GUILESS_MAIN(TestDashboardData)
#include "tst_dashboard_data.moc"
