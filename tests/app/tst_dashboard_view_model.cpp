/*
 * Tests DashboardViewModel, which turns a chosen range, filters and user into requests to a view
 * source and shows the figures of the latest answer. The Fixture builds a view model on a
 * FakeClock and sets range, app filter and user before the FakeViewSource. As a result, only
 * setSource asks, and that request is index 0 in the source's asked list. Each later change that
 * alters the state adds the next index. Cases answer or fail requests by index through the fake,
 * then check stateChanged, countsChanged and failed with QSignalSpy. The last cases run over
 * records in memory through MemoryViewSource.
 */
#include "data/aggregates/day_range.h"
#include "data/aggregates/range_selection.h"
#include "data/fake_clock.h"
#include "data/view/memory_view_source.h"
#include "fake_view_source.h"
#include "frame/recording_key_value_store.h"
#include "support/records.h"
#include "support/view_filter.h"
#include "view/dashboard_view_model.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using namespace tallyscope;
using tallyscope::testing::day;
using tallyscope::testing::FakeViewSource;
using tallyscope::testing::RecordingKeyValueStore;
using tallyscope::testing::RunAt;
using tallyscope::testing::viewFilter;

namespace {

// FakeClock's instant, noon UTC: the same calendar day in every time zone from -11 to +11.
const std::int64_t today = day(2026, 6, 15);

using Action = std::function<void(DashboardViewModel& view)>;

// A view model over a fake source, whose first request has been answered with figures of total
// 1, in a view of last 30 days, the app "Mail" and the user amy.
struct Fixture {
    // Shared with the view model, so a case can move clock->now and change what the view takes as
    // today.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakeViewSource> source = std::make_shared<FakeViewSource>();
    // Members are initialised in declaration order, so clock is already built when the view model
    // takes it.
    DashboardViewModel view{clock};

    // With answered false, request 0 stays open, for cases that answer it themselves or check the
    // view while it is still counting.
    explicit Fixture(bool answered = true) {
        view.setRange({RangePreset::last30Days, {}});
        view.addFilter(Dimension::app, u"Mail"_qs);
        view.selectUser(u"amy"_qs);
        view.setSource(source);
        if (answered) {
            // counts.wait() only sees an emission that starts after it, so the fixture expects the
            // answer to be shown from the event loop, not inside answer().
            QSignalSpy counts(&view, &DashboardViewModel::countsChanged);
            // Index 0 is the request made by setSource; figures(1) gives it a total of 1.
            source->answer(0, FakeViewSource::figures(1));
            QVERIFY(counts.wait());
        }
    }
};

} // namespace

// Lets the QTest data columns and QFETCH carry an Action.
Q_DECLARE_METATYPE(Action)

class TestDashboardViewModel : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, and once per data row for data-driven ones.
    void init() {
        // Stores the ranges the cases pick.
        RecordingKeyValueStore::install();
    }

    // Nothing is asked before there is a source; the source's arrival asks once.
    void aSourceAsksForTheView() {
        // Range, filter and user were set before the source, so setSource is the first and only
        // ask.
        Fixture f(false);
        QCOMPARE(f.source->asked.size(), 1);
        // viewFilter takes range, apps, OS values and user, in that order; here the range is the
        // last 30 days counted from the fake clock's today.
        QCOMPARE(
            f.source->asked.first().request.filter,
            viewFilter(presetRange(RangePreset::last30Days, today), {u"Mail"_qs}, {}, u"amy"_qs));
        QVERIFY(f.view.isCounting());
        QVERIFY(!f.view.hasFigures());
    }

    // Each row changes one thing from the Fixture's state and gives the filter expected after it.
    void eachActionAsksOnceAndShowsOnce_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<RecordFilter>("expected");
        // presetRange returns an optional, with nullopt for all time, so the Fixture's month is
        // unwrapped here for the rows that keep it.
        const DayRange month = *presetRange(RangePreset::last30Days, today);
        QTest::newRow("range") << Action([](DashboardViewModel& v) {
            v.setRange({RangePreset::last7Days, {}});
        }) << viewFilter(presetRange(RangePreset::last7Days, today), {u"Mail"_qs}, {}, u"amy"_qs);
        // An empty selection is all time, so the filter has no range at all.
        QTest::newRow("all time") << Action([](DashboardViewModel& v) { v.setRange({}); })
                                  << viewFilter(std::nullopt, {u"Mail"_qs}, {}, u"amy"_qs);
        // A month key narrows the range to that whole month, 1 to 31 May.
        QTest::newRow("time key") << Action([](DashboardViewModel& v) {
            v.narrowToTimeKey(u"2026-05"_qs);
        }) << viewFilter(DayRange{day(2026, 5, 1), day(2026, 5, 31)}, {u"Mail"_qs}, {}, u"amy"_qs);
        QTest::newRow("second app")
            << Action([](DashboardViewModel& v) { v.addFilter(Dimension::app, u"Chat"_qs); })
            << viewFilter(month, {u"Mail"_qs, u"Chat"_qs}, {}, u"amy"_qs);
        QTest::newRow("an OS") << Action([](DashboardViewModel& v) {
            v.addFilter(Dimension::os, u"Linux"_qs);
        }) << viewFilter(month, {u"Mail"_qs}, {u"Linux"_qs}, u"amy"_qs);
        QTest::newRow("remove the app")
            << Action([](DashboardViewModel& v) { v.removeFilter(Dimension::app, u"Mail"_qs); })
            << viewFilter(month, {}, {}, u"amy"_qs);
        QTest::newRow("clear") << Action([](DashboardViewModel& v) { v.clearFilters(); })
                               << viewFilter(month, {}, {}, u"amy"_qs);
        QTest::newRow("another user")
            << Action([](DashboardViewModel& v) { v.selectUser(u"bob"_qs); })
            << viewFilter(month, {u"Mail"_qs}, {}, u"bob"_qs);
        // No user selected, so viewFilter gets no OS list and no user.
        QTest::newRow("all users")
            << Action([](DashboardViewModel& v) { v.selectUser(std::nullopt); })
            << viewFilter(month, {u"Mail"_qs});
        // The state stays as it was; only the source that is asked changes.
        QTest::newRow("new source") << Action([](DashboardViewModel& v) {
            v.setSource(std::make_shared<FakeViewSource>());
        }) << viewFilter(month, {u"Mail"_qs}, {}, u"amy"_qs);
    }

    // The state follows at once, the figures once the source has answered: one request, one
    // countsChanged.
    void eachActionAsksOnceAndShowsOnce() {
        QFETCH(Action, action);
        QFETCH(RecordFilter, expected);
        Fixture f;
        QSignalSpy state(&f.view, &DashboardViewModel::stateChanged);
        QSignalSpy counts(&f.view, &DashboardViewModel::countsChanged);
        QSignalSpy failed(&f.view, &DashboardViewModel::failed);
        action(f.view);
        QCOMPARE(state.size(), 1);
        QCOMPARE(f.view.filter(), expected);
        // Every row leaves a FakeViewSource in place, so the cast holds; the pointer may be the
        // Fixture's source or the new one.
        auto* source = static_cast<FakeViewSource*>(f.view.source().get());
        // The Fixture's source has its setSource request plus the action's, giving 2; a new source
        // has only its own, giving 1.
        QCOMPARE(source->asked.size(), source == f.source.get() ? 2 : 1);
        QCOMPARE(source->asked.last().request.filter, expected);
        QVERIFY(f.view.isCounting());

        // Late: nothing shows until the answer.
        QTest::qWait(20);
        QCOMPARE(counts.size(), 0);
        QCOMPARE(f.view.figures().counts.total, 1);
        // Answers the last request: index 1 on the Fixture's source, index 0 on a new one.
        source->answer(source->asked.size() - 1, FakeViewSource::figures(2));
        QVERIFY(counts.wait());
        // A second wait shows that the answer is not shown twice.
        QTest::qWait(20);
        QCOMPARE(counts.size(), 1);
        // countsChanged carries the ViewCounts as its first argument.
        QCOMPARE(counts.first().first().value<ViewCounts>().total, 2);
        QCOMPARE(f.view.figures().counts.total, 2);
        QCOMPARE(f.view.shownRequest().filter, expected);
        QVERIFY(!f.view.isCounting());
        QCOMPARE(failed.size(), 0);
    }

    // Each row leaves the Fixture's state unchanged, so it should cause neither a stateChanged nor
    // a request.
    void actionsThatChangeNothingAskNothing_data() {
        QTest::addColumn<Action>("action");
        QTest::newRow("the same range") << Action([](DashboardViewModel& v) {
            v.setRange({RangePreset::last30Days, {}});
        });
        QTest::newRow("an app already set")
            << Action([](DashboardViewModel& v) { v.addFilter(Dimension::app, u"Mail"_qs); });
        QTest::newRow("a key not set")
            << Action([](DashboardViewModel& v) { v.removeFilter(Dimension::os, u"iOS"_qs); });
        // Dimension::user is not a filter that addFilter can set; the user is only chosen with
        // selectUser.
        QTest::newRow("a user is no filter")
            << Action([](DashboardViewModel& v) { v.addFilter(Dimension::user, u"bob"_qs); });
        QTest::newRow("the same user")
            << Action([](DashboardViewModel& v) { v.selectUser(u"amy"_qs); });
        // The text does not parse as a time key, so the range is kept.
        QTest::newRow("no time key")
            << Action([](DashboardViewModel& v) { v.narrowToTimeKey(u"Invoicer"_qs); });
        QTest::newRow("clear twice") << Action([](DashboardViewModel& v) {
            v.clearFilters();
            v.clearFilters();
        });
    }

    void actionsThatChangeNothingAskNothing() {
        QFETCH(Action, action);
        Fixture f;
        // The only row where something changes: the first clearFilters removes Mail.
        const bool clears = QByteArray(QTest::currentDataTag()) == "clear twice";
        QSignalSpy state(&f.view, &DashboardViewModel::stateChanged);
        action(f.view);
        // Clearing the filters once is an action; the second time changes nothing.
        QCOMPARE(state.size(), clears ? 1 : 0);
        // One ask is the Fixture's own setSource request.
        QCOMPARE(f.source->asked.size(), clears ? 2 : 1);
    }

    // Three actions before any answer, answered in order: only the last is shown, once.
    void onlyTheLatestAnswerShows_data() {
        // Request indexes in the order they are answered; 1 to 3 come from the three actions
        // below, after the Fixture's answered request 0.
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("in order") << QList<int>{1, 2, 3};
        QTest::newRow("latest first") << QList<int>{3, 1, 2};
        QTest::newRow("latest between") << QList<int>{2, 3, 1};
    }

    void onlyTheLatestAnswerShows() {
        QFETCH(QList<int>, order);
        Fixture f;
        QSignalSpy counts(&f.view, &DashboardViewModel::countsChanged);
        QSignalSpy failed(&f.view, &DashboardViewModel::failed);
        // These three actions ask requests 1, 2 and 3, none of them answered yet.
        f.view.setRange({RangePreset::last7Days, {}});
        f.view.addFilter(Dimension::os, u"Linux"_qs);
        f.view.selectUser(std::nullopt);
        QCOMPARE(f.source->asked.size(), 4);
        for (const int request : order) {
            // Request n answers with total 10 + n, so only the latest, request 3, gives 13.
            f.source->answer(request, FakeViewSource::figures(10 + request));
            // Lets each answer reach the view before the next one comes.
            QTest::qWait(10);
        }
        // Waits for the one showing, then 30 ms more, so a late showing of an older answer would
        // be counted.
        QTRY_COMPARE(counts.size(), 1);
        QTest::qWait(30);
        QCOMPARE(counts.size(), 1);
        QCOMPARE(counts.first().first().value<ViewCounts>().total, 13);
        // The shown request is the state after all three actions: last 7 days, Mail, Linux and no
        // user.
        QCOMPARE(
            f.view.shownRequest().filter,
            viewFilter(presetRange(RangePreset::last7Days, today), {u"Mail"_qs}, {u"Linux"_qs}));
        QCOMPARE(failed.size(), 0);
    }

    // An answer that arrived before a newer action, but was not yet shown, is not shown.
    void anAnswerOvertakenBeforeItShowsIsDropped() {
        Fixture f;
        QSignalSpy counts(&f.view, &DashboardViewModel::countsChanged);
        f.view.setRange({RangePreset::last7Days, {}});
        // No event loop runs between this answer and the next action, so the view has not shown it
        // yet when request 2 is made.
        f.source->answer(1, FakeViewSource::figures(20));
        f.view.setRange({RangePreset::last90Days, {}});
        // Thirty milliseconds pass with request 2 still open, and the answer to request 1 must not
        // show in that time.
        QTest::qWait(30);
        QCOMPARE(counts.size(), 0);
        f.source->answer(2, FakeViewSource::figures(30));
        QVERIFY(counts.wait());
        QTest::qWait(20);
        QCOMPARE(counts.size(), 1);
        QCOMPARE(f.view.figures().counts.total, 30);
    }

    // A failure is reported once, and the figures shown stay; a failure of a request already
    // replaced is not reported at all.
    void aFailureIsReportedOnceAndTheFiguresStay() {
        Fixture f;
        QSignalSpy counts(&f.view, &DashboardViewModel::countsChanged);
        QSignalSpy failed(&f.view, &DashboardViewModel::failed);
        f.view.addFilter(Dimension::os, u"Linux"_qs);
        // Request 1 is the one addFilter made.
        f.source->fail(1, u"the database went away"_qs);
        QVERIFY(failed.wait());
        QTest::qWait(20);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), u"the database went away"_qs);
        QCOMPARE(counts.size(), 0);
        // The figures of request 0, total 1, stay shown after the failure, and the view no longer
        // counts.
        QVERIFY(f.view.hasFigures());
        QCOMPARE(f.view.figures().counts.total, 1);
        QVERIFY(!f.view.isCounting());
        // The state is what was asked for.
        QCOMPARE(f.view.filters()[Dimension::os], QStringList{u"Linux"_qs});

        // Requests 2 and 3; request 2 is replaced before it fails, so its failure must not be
        // reported.
        f.view.selectUser(u"bob"_qs);
        f.view.selectUser(u"carol"_qs);
        f.source->fail(2, u"stale"_qs);
        f.source->answer(3, FakeViewSource::figures(3));
        QVERIFY(counts.wait());
        QTest::qWait(20);
        // Still only the first failure; the stale one from request 2 was dropped.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(counts.size(), 1);
    }

    // The previous period's totals come with the figures of the same answer.
    void comparisonComesWithTheSameAnswer() {
        Fixture f;
        std::optional<DashboardViewModel::Comparison> seen;
        // Reads comparison() while countsChanged is emitted, which shows that the comparison is
        // already set when the counts change.
        connect(&f.view, &DashboardViewModel::countsChanged, this,
                [&] { seen = f.view.comparison(); });
        // The Fixture's answer gave no comparison.
        QVERIFY(!f.view.comparison());
        f.view.setRange({RangePreset::last7Days, {}});
        // Last 7 days is today-6 to today inclusive; the previous period is the 7 days before:
        // today-13 to today-7.
        const DayRange week{today - 6, today};
        const DayRange before{today - 13, today - 7};
        QCOMPARE(f.source->asked.last().request.previous, std::optional(before));
        // Total 5, with the previous period's totals in the same answer.
        f.source->answer(1, FakeViewSource::figures(5, PeriodTotals{4, 2}));
        QTRY_VERIFY(seen.has_value());
        QCOMPARE(seen->current, week);
        QCOMPARE(seen->previous, before);
        QCOMPARE(seen->previousTotals, (PeriodTotals{4, 2}));

        // All time has no previous period: the request asks none, and the answer leaves no
        // comparison.
        f.view.setRange({});
        QCOMPARE(f.source->asked.last().request.previous, std::nullopt);
        seen.reset();
        f.source->answer(2, FakeViewSource::figures(6));
        QTRY_COMPARE(f.view.figures().counts.total, 6);
        QVERIFY(!f.view.comparison());
    }

    // Presets count from the clock's today, asked again at every request.
    void todayComesFromTheClock() {
        Fixture f;
        // Moves today 40 days on; last 7 days then runs from today+40-6 = today+34 to today+40.
        f.clock->now += 40 * Timestamp::microsPerDay;
        f.view.setRange({RangePreset::last7Days, {}});
        QCOMPARE(f.source->asked.last().request.filter.range,
                 std::optional(DayRange{today + 34, today + 40}));
    }

    // The custom-range pop-up starts on the range, else on the source's days with runs, else
    // on today.
    void pickerDays() {
        Fixture f;
        // With a range set, the picker starts on that range.
        QCOMPARE(f.view.pickerDays(), *presetRange(RangePreset::last30Days, today));
        f.view.setRange({});
        // All time, and the Fixture's source gives no span, so the picker falls back to the single
        // day today.
        QCOMPARE(f.view.pickerDays(), (DayRange{today, today}));
        auto other = std::make_shared<FakeViewSource>();
        other->span = DayRange{day(2024, 1, 3), day(2026, 2, 1)};
        QSignalSpy state(&f.view, &DashboardViewModel::stateChanged);
        f.view.setSource(other);
        // The span is awaited with QTRY, so it may arrive after setSource returns; by then
        // stateChanged has fired twice.
        QTRY_COMPARE(f.view.pickerDays(), *other->span);
        QCOMPARE(state.size(), 2);
    }

    // Only users with runs in view are listed: a selected user without any stays selected but
    // unlisted.
    void onlyUsersWithRunsAreListed() {
        Fixture f(false);
        ViewFigures figures;
        // Only bob appears in the user counts, while amy stays selected.
        figures.counts.byDimension[Dimension::user] = {{u"bob"_qs, 3}};
        f.source->answer(0, figures);
        QTRY_VERIFY(f.view.hasFigures());
        QCOMPARE(f.view.selectedUser(), std::optional(u"amy"_qs));
        QCOMPARE(f.view.listedUsers(), TextCounts({{u"bob"_qs, 3}}));
        // cy has 0 runs, so cy is left out of the listed users.
        figures.counts.byDimension[Dimension::user] = {{u"bob"_qs, 3}, {u"cy"_qs, 0}};
        f.view.selectUser(u"bob"_qs);
        f.source->answer(1, figures);
        QTRY_COMPARE(f.view.shownRequest().filter.user, std::optional(u"bob"_qs));
        QCOMPARE(f.view.listedUsers(), TextCounts({{u"bob"_qs, 3}}));
    }

    // Over records in memory: the user is matched by the normalised name, while the user list
    // still counts everybody.
    void selectionGoesByNormalisedUser_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("shown");
        // The rows show that users are compared after trimming and collapsing inner whitespace.
        // Blank, dash-only and "unknown" names all become "unknown", and case is kept.
        QTest::newRow("padded and collapsed") << u"jd oe"_qs << QStringList{"3", "4"};
        QTest::newRow("plain") << u"jdoe"_qs << QStringList{"1", "2"};
        QTest::newRow("blank, dashes and unknown") << u"unknown"_qs << QStringList{"5", "6", "7"};
        QTest::newRow("case matters") << u"JDoe"_qs << QStringList{"8"};
        QTest::newRow("nobody") << u"amy"_qs << QStringList{};
    }

    void selectionGoesByNormalisedUser() {
        QFETCH(QString, selected);
        QFETCH(QStringList, shown);
        // Each record has its own app tag, so the apps shown name the records that matched.
        const auto run = [](int year, QStringView tag, QStringView user) {
            return RunAt(day(year, 6, 1)).app(tag).user(user).record();
        };
        auto records = std::make_shared<const RecordList>(RecordList{
            run(2024, u"1", u" jdoe "), run(2024, u"2", u"jdoe"), run(2024, u"3", u"jd  oe"),
            run(2025, u"4", u"jd\t\toe"), run(2025, u"5", u""), run(2025, u"6", u" -- "),
            run(2025, u"7", u"unknown"), run(2025, u"8", u"JDoe")});
        DashboardViewModel view(std::make_shared<FakeClock>());
        QSignalSpy counts(&view, &DashboardViewModel::countsChanged);
        view.setSource(std::make_shared<MemoryViewSource>(records));
        // The first wait is for the answer to setSource's request; the second, after selectUser,
        // is for the selected user's figures.
        QVERIFY(counts.wait());
        view.selectUser(selected);
        QVERIFY(counts.wait());
        QStringList tags;
        for (const auto& [app, runs] : view.figures().counts.byDimension[Dimension::app]) {
            tags << app;
        }
        // Sorted, because the order of the app counts is not what is checked.
        tags.sort();
        QCOMPARE(tags, shown);
        // One record per app, so the total equals the number of tags.
        QCOMPARE(view.figures().counts.total, shown.size());
        qint64 listed = 0;
        // The runs over all listed users add up to 8, every record, whichever user is selected.
        for (const auto& [user, runs] : view.figures().counts.byDimension[Dimension::user]) {
            listed += runs;
        }
        QCOMPARE(listed, 8);
    }

    // Selecting, selecting the same user again and going back to everybody: two answers, and
    // the user list the same throughout.
    void selectingAUserAndBack() {
        RecordList all;
        // The years alternate between 2024 and 2025; i % 3 == 0 gives amy for i = 0, 3, …, 27, 10
        // records, and jdoe gets the other 20.
        for (int i = 0; i < 30; ++i) {
            all.push_back(RunAt(day(2024 + i % 2, 6, 1))
                              .app(QString::number(i))
                              .user(i % 3 ? u"jdoe" : u"amy"));
        }
        DashboardViewModel view(std::make_shared<FakeClock>());
        QSignalSpy counts(&view, &DashboardViewModel::countsChanged);
        view.setSource(
            std::make_shared<MemoryViewSource>(std::make_shared<const RecordList>(std::move(all))));
        QVERIFY(counts.wait());
        const TextCounts users = view.figures().counts.byDimension[Dimension::user];
        QCOMPARE(users, TextCounts({{u"jdoe"_qs, 20}, {u"amy"_qs, 10}}));
        view.selectUser(u"amy"_qs);
        QVERIFY(counts.wait());
        QCOMPARE(view.figures().counts.total, 10);
        // Selecting the same user again asks nothing, so the view is not counting.
        view.selectUser(u"amy"_qs);
        QVERIFY(!view.isCounting());
        view.selectUser(std::nullopt);
        QVERIFY(counts.wait());
        QCOMPARE(view.figures().counts.total, 30);
        // Three showings: the first answer, amy's, and everybody's.
        QCOMPARE(counts.size(), 3);
        QCOMPARE(view.figures().counts.byDimension[Dimension::user], users);
    }

    // A picked range is stored; reading the stored one writes nothing back.
    void theRangeIsStored() {
        // The same install as init, but kept here so the case can read and seed the store.
        const auto store = RecordingKeyValueStore::install();
        Fixture f(false);
        // The Fixture's setRange wrote the last-30-days preset.
        QCOMPARE(store->writes, QStringList{u"dashboard.range=last30Days"_qs});
        // A day key gives a custom range of that one day.
        f.view.narrowToTimeKey(u"2026-05-20"_qs);
        QTRY_COMPARE(store->writes.size(), 2);
        QCOMPARE(store->writes.last(), u"dashboard.range=custom:2026-05-20/2026-05-20"_qs);

        // Seeds a stored preset for a second view model on the same clock and source.
        store->values.insert(u"dashboard.range"_qs, u"lastYear"_qs);
        DashboardViewModel restored(f.clock);
        restored.setSource(f.source);
        QSignalSpy state(&restored, &DashboardViewModel::stateChanged);
        restored.restoreRange();
        QTRY_COMPARE(restored.range(), (RangeSelection{RangePreset::lastYear, {}}));
        // Restoring changes the state once, asks for the last year, and writes nothing back.
        QCOMPARE(state.size(), 1);
        QCOMPARE(f.source->asked.last().request.filter.range,
                 presetRange(RangePreset::lastYear, today));
        QCOMPARE(store->writes.size(), 2);
    }
};

// QTEST_MAIN supplies main; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestDashboardViewModel)
#include "tst_dashboard_view_model.moc"
