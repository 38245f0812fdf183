#include "data/aggregates/day_range.h"
#include "data/aggregates/figure_runs.h"
#include "data/aggregates/record_filter.h"
#include "data/aggregates/record_index.h"
#include "data/aggregates/run_csv.h"
#include "data/aggregates/run_order.h"
#include "data/records/string_pool.h"
#include "data/records/usage_record.h"
#include "data/view/record_run_list.h"
#include "support/records.h"
#include "support/view_filter.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

using namespace tallyscope;
using testing::day;
using testing::RunAt;

Q_DECLARE_METATYPE(tallyscope::RecordFilter)
Q_DECLARE_METATYPE(tallyscope::RunOrder)

namespace {

// A few hundred runs over two months, in no particular order within a day, several at the same
// moment, local and UTC, with names that differ only in case or accent, and names that count
// under one key (" amy" and "amy", "" and "--", " Linux " and "Linux").
const RecordList& mixedRuns() {
    static const RecordList records = [] {
        const QStringList apps{"Mail", "mail", "Invoicer", "A,pp", "Émile's", "Zed"};
        const QStringList users{"amy", "Amy", " amy", "--", "", "bob", "Émile", "emile"};
        const QStringList oses{"", " Linux ", "Linux", "macOS", "Windows"};
        RecordList list;
        std::uint32_t seed = 7;
        auto next = [&seed](std::uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            return int((seed >> 8) % n);
        };
        for (int i = 0; i < 600; ++i) {
            RunAt run(day(2025, 1, 20) + next(40));
            // Few distinct times, so that equal times are common.
            run.at(next(4) * 6, next(2) * 30)
                .app(apps[next(std::uint32_t(apps.size()))])
                .user(users[next(std::uint32_t(users.size()))])
                .os(oses[next(std::uint32_t(oses.size()))]);
            if (next(4) == 0) {
                run.utc();
            }
            list.push_back(run);
        }
        return list;
    }();
    return records;
}

QString orderName(const RunOrder& order) {
    return (order.key ? infoOf(*order.key).name.toString() : QStringLiteral("time")) +
           (order.descending ? QStringLiteral(" desc") : QStringLiteral(" asc"));
}

QList<RunOrder> everyOrder() {
    QList<RunOrder> orders{{std::nullopt, true}, {std::nullopt, false}};
    for (const DimensionInfo& info : dimensions) {
        orders << RunOrder{info.dimension, false} << RunOrder{info.dimension, true};
    }
    return orders;
}

// Whether run a (at position pa) comes before run b in `order`, from the order's definition:
// the key (folding case and accents as a reader does, then exact text), then newest first, then
// the later position first; by time, time and then position in the given direction.
bool before(std::uint32_t pa, std::uint32_t pb, const RunOrder& order) {
    const UsageRecord& a = mixedRuns()[pa];
    const UsageRecord& b = mixedRuns()[pb];
    const qint64 ta = a.timestamp().micros();
    const qint64 tb = b.timestamp().micros();
    if (!order.key) {
        return ta != tb ? (ta < tb) != order.descending : (pa < pb) != order.descending;
    }
    const DimensionInfo& info = infoOf(*order.key);
    const QString ka = info.keyOf(info.textOf(info.idOf(a)));
    const QString kb = info.keyOf(info.textOf(info.idOf(b)));
    if (ka != kb) {
        const std::vector<std::uint32_t> ranks = runKeyRanks(std::vector<QString>{ka, kb});
        return (ranks[0] < ranks[1]) != order.descending;
    }
    return ta != tb ? ta > tb : pa > pb;
}

std::vector<std::uint32_t> toVector(const RunPositions& positions) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        out.push_back(positions[i]);
    }
    return out;
}

} // namespace

class TestRuns : public QObject {
    Q_OBJECT

private slots:
    void keysRankAsAReaderExpects();
    void indexListsWhatFilterRecordsKeeps_data();
    void indexListsWhatFilterRecordsKeeps();
    void figuresCountTheirRuns_data();
    void figuresCountTheirRuns();
    void runsOfATimeRangeBorrowTheIndexOrder();
    void pagesAreCutAtTheEnd();
    void csvOfRuns();
};

void TestRuns::keysRankAsAReaderExpects() {
    // Accents and case after the letters, and texts equal but for case by their code units.
    const std::vector<QString> keys{"Zed", "ijs", "ann",     "Émile", "emile", "Ann",
                                    "Ice", "",    "unknown", "--",    "bob",   "ann"};
    const std::vector<std::uint32_t> ranks = runKeyRanks(keys);
    std::vector<std::uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return ranks[a] < ranks[b]; });
    QStringList sorted;
    for (const std::uint32_t i : order) {
        sorted << keys[i];
    }
    QCOMPARE(sorted, (QStringList{"", "--", "Ann", "ann", "ann", "bob", "emile", "Émile", "Ice",
                                  "ijs", "unknown", "Zed"}));
    QCOMPARE(ranks[2], ranks[11]);
    QCOMPARE(*std::max_element(ranks.begin(), ranks.end()), std::uint32_t(10));
}

void TestRuns::indexListsWhatFilterRecordsKeeps_data() {
    QTest::addColumn<RecordFilter>("filter");
    QTest::addColumn<RunOrder>("order");
    const DayRange february{day(2025, 2, 1), day(2025, 2, 28)};
    const DayRange oneDay{day(2025, 2, 3), day(2025, 2, 3)};
    const QList<QPair<const char*, RecordFilter>> views{
        {"all time", testing::viewFilter(std::nullopt)},
        {"a month", testing::viewFilter(february)},
        {"one day", testing::viewFilter(oneDay)},
        {"no days", testing::viewFilter(DayRange{day(2030, 1, 1), day(2030, 1, 2)})},
        {"apps", testing::viewFilter(std::nullopt, {"Mail", "A,pp"})},
        {"os as counted", testing::viewFilter(february, {}, {"Linux", "unknown"})},
        {"a user", testing::viewFilter(std::nullopt, {}, {}, "amy")},
        {"unknown user", testing::viewFilter(february, {}, {}, "unknown")},
        {"everything", testing::viewFilter(february, {"mail", "Zed"}, {"macOS"}, "Émile")},
    };
    for (const auto& [name, filter] : views) {
        for (const RunOrder& order : everyOrder()) {
            QTest::addRow("%s, %s", name, qPrintable(orderName(order))) << filter << order;
        }
    }
}

void TestRuns::indexListsWhatFilterRecordsKeeps() {
    QFETCH(RecordFilter, filter);
    QFETCH(RunOrder, order);
    const RecordList& records = mixedRuns();
    const PositionList reference = referenceRunPositions(records, filter, order);

    // The runs are the records filterRecords keeps, each once.
    std::vector<std::uint32_t> kept(reference.begin(), reference.end());
    std::sort(kept.begin(), kept.end());
    QCOMPARE(kept, filterPositions(records, filter));
    RecordList listed;
    for (const std::uint32_t p : kept) {
        listed.push_back(records[p]);
    }
    QVERIFY(listed == filterRecords(records, filter));
    // In the order asked for.
    for (std::size_t i = 1; i < reference.size(); ++i) {
        QVERIFY2(before(reference[i - 1], reference[i], order), qPrintable(QString::number(i)));
    }

    const RecordIndex index(records);
    const std::vector<std::uint32_t> indexed = toVector(index.runs(filter, order));
    QCOMPARE(indexed, std::vector<std::uint32_t>(reference.begin(), reference.end()));
    QCOMPARE(qint64(indexed.size()), index.count(filter).total);
}

void TestRuns::figuresCountTheirRuns_data() {
    QTest::addColumn<RecordFilter>("view");
    QTest::newRow("all time") << testing::viewFilter(std::nullopt);
    QTest::newRow("days of a range")
        << testing::viewFilter(DayRange{day(2025, 1, 25), day(2025, 2, 10)});
    QTest::newRow("months of a range, filtered") << testing::viewFilter(
        DayRange{day(2024, 12, 1), day(2025, 2, 20)}, {"Mail", "Zed"}, {"Linux"});
    QTest::newRow("a selected user") << testing::viewFilter(std::nullopt, {}, {"macOS"}, "amy");
}

void TestRuns::figuresCountTheirRuns() {
    QFETCH(RecordFilter, view);
    const RecordList& records = mixedRuns();
    const RecordIndex index(records);
    const ViewCounts counts = index.count(view);
    const auto runsOf = [&](const RecordFilter& filter) {
        const qint64 listed = qint64(index.runs(filter, {}).size());
        // The plain reading agrees.
        [&] { QCOMPARE(qint64(filterPositions(records, filter).size()), listed); }();
        return listed;
    };
    QVERIFY(counts.total > 0);
    QCOMPARE(runsOf(view), counts.total);
    for (const auto& [year, runs] : counts.years) {
        QCOMPARE(runsOf(*runsOfYear(view, year)), runs);
    }
    for (const auto& [key, runs] : counts.timeline) {
        const std::optional<RecordFilter> filter = runsOfTimeKey(view, key);
        QVERIFY2(filter, qPrintable(key));
        QCOMPARE(runsOf(*filter), runs);
    }
    for (const DimensionInfo& info : dimensions) {
        qint64 sum = 0;
        for (const auto& [key, runs] : counts.byDimension[info.dimension]) {
            QCOMPARE(runsOf(runsOfKey(view, info.dimension, key)), runs);
            sum += runs;
        }
        if (info.selectable) {
            // The list's "all" entry: every filter but the selection.
            QCOMPARE(runsOf(runsOfKey(view, info.dimension, std::nullopt)), sum);
        }
    }
    // Keys and days outside the view open nothing.
    QVERIFY(!runsOfTimeKey(view, QStringLiteral("2025-13")));
    if (view.range) {
        QVERIFY(!runsOfYear(view, 2030));
        QVERIFY(!runsOfTimeKey(view, QStringLiteral("2030-01-01")));
    }
}

void TestRuns::runsOfATimeRangeBorrowTheIndexOrder() {
    const RecordList& records = mixedRuns();
    const RecordIndex index(records);
    const RecordFilter february = testing::viewFilter(DayRange{day(2025, 2, 1), day(2025, 2, 28)});
    QCOMPARE(index.runs({}, {}).ownedBytes(), std::size_t(0));
    QCOMPARE(index.runs(february, {std::nullopt, false}).ownedBytes(), std::size_t(0));
    const RunPositions sorted = index.runs(february, {Dimension::user, false});
    QCOMPARE(sorted.ownedBytes(), sorted.size() * 4);
}

void TestRuns::pagesAreCutAtTheEnd() {
    auto records = std::make_shared<RecordList>();
    for (int i = 0; i < 10; ++i) {
        records->push_back(RunAt{day(2025, 1, 1) + i}.app(QString::number(i)));
    }
    // The positions backwards: the newest first.
    PositionList positions;
    for (std::uint32_t p = 0; p < 10; ++p) {
        positions.push_back(p);
    }
    RecordRunList list(records, RunPositions::owned(std::move(positions), true));
    QCOMPARE(list.size(), 10);
    const auto apps = [&](qint64 offset, qint64 count) {
        const RunPage page = list.rows(offset, count).result();
        QStringList out;
        for (const UsageRecord& run : page.runs) {
            out << run.app();
        }
        return QString::number(page.offset) + u':' + out.join(u',');
    };
    QCOMPARE(apps(0, 3), QStringLiteral("0:9,8,7"));
    QCOMPARE(apps(8, 5), QStringLiteral("8:1,0"));
    QCOMPARE(apps(10, 5), QStringLiteral("10:"));
    QCOMPARE(apps(3, 0), QStringLiteral("3:"));
    QCOMPARE(apps(4, std::numeric_limits<qint64>::max()), QStringLiteral("4:5,4,3,2,1,0"));
}

void TestRuns::csvOfRuns() {
    const std::int64_t d = day(2025, 3, 5);
    const QList<UsageRecord> runs{
        RunAt{d}.at(10, 5).app(u"Mail").user(u" amy").os(u" Linux "),
        RunAt{d}.at(9).utc().app(u"A,pp \"x\"").user(u"--").os(u""),
        UsageRecord(Timestamp(d * Timestamp::microsPerDay + 250'000, false), u"Zoë", u"", u"--"),
        UsageRecord(Timestamp(daysFromCivil(12345, 1, 2) * Timestamp::microsPerDay, true), u"B",
                    u"b\nc", u"x"),
        UsageRecord(Timestamp(daysFromCivil(-5, 6, 7) * Timestamp::microsPerDay, false), u"C", u"c",
                    u"x"),
    };
    RunCsvWriter writer;
    QByteArray csv = RunCsvWriter::header();
    writer.append(csv, std::vector<UsageRecord>(runs.begin(), runs.end()));
    QCOMPARE(csv, QByteArray("time,app,os,user\n"
                             "2025-03-05T10:05:00.000000,Mail,Linux, amy\n"
                             "2025-03-05T09:00:00.000000Z,\"A,pp \"\"x\"\"\",unknown,--\n"
                             "2025-03-05T00:00:00.250000,Zoë,--,\n"
                             "+012345-01-02T00:00:00.000000Z,B,x,\"b\nc\"\n"
                             "-000005-06-07T00:00:00.000000,C,x,c\n"));
    // Many distinct texts in one go, each row as plain concatenation makes it.
    std::vector<UsageRecord> many;
    QByteArray expected = RunCsvWriter::header();
    for (int i = 0; i < 300; ++i) {
        const QString n = QString::number(i);
        many.push_back(RunAt{d}
                           .at(i % 24, i % 60)
                           .app(QStringLiteral("app") + n)
                           .os(QStringLiteral("os") + n)
                           .user(QStringLiteral("u") + n));
        expected += QStringLiteral("2025-03-05T%1:%2:00.000000,app%3,os%3,u%3\n")
                        .arg(i % 24, 2, 10, QChar(u'0'))
                        .arg(i % 60, 2, 10, QChar(u'0'))
                        .arg(n)
                        .toUtf8();
    }
    QByteArray manyCsv = RunCsvWriter::header();
    RunCsvWriter().append(manyCsv, many);
    QCOMPARE(manyCsv, expected);

    // The year-file grammar reads every time back as the same timestamp.
    for (const UsageRecord& run : runs) {
        char text[maxIsoTimeLength];
        const QString time =
            QString::fromLatin1(text, qsizetype(writeIsoTime(text, run.timestamp(), true)));
        QCOMPARE(UsageRecord::parseTime(time), std::optional<Timestamp>(run.timestamp()));
    }
}

QTEST_GUILESS_MAIN(TestRuns)
#include "tst_runs.moc"
