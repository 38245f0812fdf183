/*
 * Tests of how dashboard records are replaced on reload and filtered by user, checked both on the
 * free functions replaceReloadedYears and recordsOfUser and on a DashboardRecords object. A reload
 * drops every old record whose year is listed in the result and appends the loaded records after
 * the survivors, keeping their order. Selecting a user narrows the shown data by normalised name,
 * while the full data stays one view, counted once.
 */
#include "data/records/timestamp.h"
#include "screens/dashboard_records.h"

#include <QtTest>

using namespace tallyscope;

namespace {

// Microseconds in a day (24 × 60 × 60 × 1,000,000), so a day count from daysFromCivil becomes a
// timestamp.
constexpr std::int64_t microsPerDay = 86'400'000'000;

// A record told apart from the others by its app name.
UsageRecord run(int year, const QString& tag, const QString& user = QStringLiteral("jdoe")) {
    // Every record falls on 1 June of its year with the same OS, so only the year, tag and user
    // tell records apart.
    return {Timestamp(daysFromCivil(year, 6, 1) * microsPerDay, false), tag, user,
            QStringLiteral("macOS")};
}

// Keeps record order, so comparisons check both which records remain and where they sit.
QStringList tags(std::span<const UsageRecord> records) {
    QStringList list;
    for (const UsageRecord& record : records) {
        list << record.app();
    }
    return list;
}

} // namespace

class TestDashboardRecords : public QObject {
    Q_OBJECT

private slots:
    // Each loaded entry is "year:tag", split at the colon in the test body.
    void reloadReplacesYearsByEachRecordsOwnYear_data() {
        QTest::addColumn<QList<int>>("years");
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QStringList>("after");
        // Old records: a and b of 2024, c of 2025, d of 2024 again.
        QTest::newRow("current year replaced")
            << QList<int>{2025} << QStringList{"2025:C"} << QStringList{"a", "b", "d", "C"};
        QTest::newRow("missing and current year")
            << QList<int>{2025, 2026} << QStringList{"2025:C", "2026:E"}
            << QStringList{"a", "b", "d", "C", "E"};
        // A 2024 record in a reloaded file joins the old 2024 records, which stay.
        QTest::newRow("a record of a year not reloaded")
            << QList<int>{2026} << QStringList{"2026:E", "2024:F"}
            << QStringList{"a", "b", "c", "d", "E", "F"};
        // Listing 2025 with no records just drops c.
        QTest::newRow("a reloaded year now empty")
            << QList<int>{2025} << QStringList{} << QStringList{"a", "b", "d"};
        QTest::newRow("nothing reloaded")
            << QList<int>{} << QStringList{} << QStringList{"a", "b", "c", "d"};
    }
    // Example, first row: 2025 is reloaded, so old c goes; a, b and d stay in order and the loaded
    // C follows, giving a, b, d, C.
    void reloadReplacesYearsByEachRecordsOwnYear() {
        QFETCH(QList<int>, years);
        QFETCH(QStringList, loaded);
        QFETCH(QStringList, after);
        const RecordList old{run(2024, u"a"_qs), run(2024, u"b"_qs), run(2025, u"c"_qs),
                             run(2024, u"d"_qs)};
        ReloadDataResult result;
        result.years = years;
        for (const QString& entry : loaded) {
            result.records.push_back(
                run(entry.section(u':', 0, 0).toInt(), entry.section(u':', 1)));
        }
        QCOMPARE(tags(replaceReloadedYears(old, result)), after);

        DashboardRecords records(old);
        records.applyReload(result);
        QCOMPARE(tags(records.records()), after);
        // The full data must hold exactly the merged records, not a stale copy.
        QCOMPARE(static_cast<qsizetype>(records.full().records().size()), after.size());
    }

    // The second reload removes B and C again, since their years are listed, and re-adds them, so
    // each year keeps one record.
    void reloadingTheSameYearsAgainAddsNothing() {
        DashboardRecords records(RecordList{run(2024, u"a"_qs), run(2025, u"b"_qs)});
        ReloadDataResult result;
        result.years = {2025, 2026};
        result.records = RecordList{run(2025, u"B"_qs), run(2026, u"C"_qs)};
        records.applyReload(result);
        records.applyReload(result);
        QCOMPARE(tags(records.records()), QStringList({"a", "B", "C"}));
        QCOMPARE(records.full().countByYear(), YearCounts({{2024, 1}, {2025, 1}, {2026, 1}}));
    }

    // Whitespace is trimmed and inner runs collapse to one space, so "jd  oe" and "jd\t\toe" match
    // "jd oe"; a blank name and " -- " count as "unknown".
    void selectionGoesByNormalisedUser_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("padded and collapsed") << u"jd oe"_qs << QStringList{"3", "4"};
        QTest::newRow("plain") << u"jdoe"_qs << QStringList{"1", "2"};
        QTest::newRow("blank, dashes and unknown") << u"unknown"_qs << QStringList{"5", "6", "7"};
        QTest::newRow("case matters") << u"JDoe"_qs << QStringList{"8"};
        QTest::newRow("nobody") << u"amy"_qs << QStringList{};
    }
    void selectionGoesByNormalisedUser() {
        QFETCH(QString, selected);
        QFETCH(QStringList, shown);
        const RecordList all{run(2024, u"1"_qs, u" jdoe "_qs),  run(2024, u"2"_qs, u"jdoe"_qs),
                             run(2024, u"3"_qs, u"jd  oe"_qs),  run(2025, u"4"_qs, u"jd\t\toe"_qs),
                             run(2025, u"5"_qs, u""_qs),        run(2025, u"6"_qs, u" -- "_qs),
                             run(2025, u"7"_qs, u"unknown"_qs), run(2025, u"8"_qs, u"JDoe"_qs)};
        QCOMPARE(tags(recordsOfUser(all, selected)), shown);

        DashboardRecords records(all);
        // Returns true because the selection changes from none.
        QVERIFY(records.select(selected));
        QCOMPARE(tags(records.filtered()), shown);
        QCOMPARE(tags(records.shown().records()), shown);
        QCOMPARE(static_cast<int>(records.full().records().size()), 8);
    }

    // Users alternate so that i % 3 == 0 is amy: 0, 3, …, 27, ten records.
    void selectingCountsOnlyTheShownData() {
        RecordList all;
        for (int i = 0; i < 30; ++i) {
            all.push_back(run(2024 + i % 2, QString::number(i), i % 3 ? u"jdoe"_qs : u"amy"_qs));
        }
        DashboardRecords records(std::move(all));
        const DashboardData* full = &records.full();
        const TextCounts users = full->countByUser();

        QVERIFY(records.select(u"amy"_qs));
        QCOMPARE(records.shown().records().size(), std::size_t(10));
        // Selecting the already selected user reports no change.
        QVERIFY(!records.select(u"amy"_qs));
        // Clearing the selection shows all 30 again.
        QVERIFY(records.select(std::nullopt));
        QCOMPARE(records.shown().records().size(), std::size_t(30));
        // The full data is the same view throughout, counted once, and it is what all users
        // are shown with.
        QCOMPARE(&records.full(), full);
        QCOMPARE(&records.shown(), full);
        QCOMPARE(records.full().countByUser(), users);
    }

    void reloadKeepsTheSelection() {
        DashboardRecords records(RecordList{run(2024, u"a"_qs, u"amy"_qs), run(2025, u"b"_qs)});
        records.select(u"amy"_qs);
        ReloadDataResult result;
        result.years = {2024};
        result.records.push_back(run(2024, u"c"_qs));
        records.applyReload(result);
        // amy has no records left: she stays selected and nothing is shown.
        QCOMPARE(records.selectedUser(), std::optional<QString>(u"amy"_qs));
        QVERIFY(records.shown().records().empty());
        QVERIFY(records.shown().countByYear().empty());
        // a was dropped because 2024 was reloaded; b survives; c, with the default user jdoe, is
        // appended, so jdoe has two records.
        QCOMPARE(tags(records.records()), QStringList({"b", "c"}));
        QCOMPARE(records.full().countByUser(), TextCounts({{u"jdoe"_qs, 2}}));
    }
};

QTEST_MAIN(TestDashboardRecords)
#include "tst_dashboard_records.moc"
