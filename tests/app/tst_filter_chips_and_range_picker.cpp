#include "data/aggregates/dimension.h"
#include "data/aggregates/range_selection.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/control/orv_button_control.h"
#include "frame/components/form/orv_select.h"
#include "frame/components/form/orv_select_popup.h"
#include "support/event_loop.h"
#include "support/records.h"
#include "text_root.h"
#include "widgets/filters/filter_chips.h"
#include "widgets/range/range_picker.h"
#include "widgets/range/range_popup.h"

#include <QCalendarWidget>
#include <QDate>
#include <QSignalSpy>
#include <QtTest>

using namespace tallyscope;
using tallyscope::testing::day;
using tallyscope::testing::settle;
using tallyscope::testing::TextRoot;

namespace {

// "<dimension>:<key>" of every filter a spy on filterRemoved caught, in order.
QStringList removedFilters(const QSignalSpy& spy) {
    QStringList filters;
    for (const QList<QVariant>& arguments : spy) {
        filters << infoOf(arguments.at(0).value<Dimension>()).name.toString() + u':' +
                       arguments.at(1).toString();
    }
    return filters;
}

void chooseEntry(RangePicker* picker, int index) {
    picker->select()->openPopup();
    settle();
    QVERIFY(picker->select()->popup() != nullptr);
    picker->select()->popup()->items().at(index)->click();
    settle();
}

} // namespace

// Each widget on its own with the text sets it reads: what the user presses leaves as a signal,
// and the widget shows only what it is given.
class TestFilterChipsAndRangePicker : public QObject {
    Q_OBJECT

private slots:
    void chipsAskToRemoveTheirFilter() {
        auto* chips = new FilterChips;
        TextRoot root(chips);
        QSignalSpy removed(chips, &FilterChips::filterRemoved);
        QSignalSpy cleared(chips, &FilterChips::clearRequested);
        PerDimension<QStringList> keys;
        keys[Dimension::app] = QStringList{u"Invoicer"_qs};
        keys[Dimension::os] = QStringList{u"Windows"_qs, u"Linux"_qs};
        // The user is chosen in the user list, never a chip.
        keys[Dimension::user] = QStringList{u"amy"_qs};
        chips->setFilters(keys);
        settle();
        QVERIFY(chips->isVisible());
        QCOMPARE(chips->chipTexts(),
                 QStringList({u"App: Invoicer \u00d7"_qs, u"OS: Windows \u00d7"_qs,
                              u"OS: Linux \u00d7"_qs}));

        QTest::mouseClick(chips->chips().at(1)->control(), Qt::LeftButton);
        chips->chips().at(0)->control()->setFocus();
        QTest::keyClick(chips->chips().at(0)->control(), Qt::Key_Space);
        QCOMPARE(removedFilters(removed), QStringList({u"os:Windows"_qs, u"app:Invoicer"_qs}));
        // The row removes nothing itself: it waits for the filters that are left.
        QCOMPARE(chips->chips().size(), 3);
        keys[Dimension::app].clear();
        keys[Dimension::os] = QStringList{u"Linux"_qs};
        chips->setFilters(keys);
        settle();
        QCOMPARE(chips->chipTexts(), QStringList({u"OS: Linux \u00d7"_qs}));

        QTest::mouseClick(chips->clearButton()->control(), Qt::LeftButton);
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(removed.size(), 2);
        QVERIFY(chips->isVisible());
        chips->setFilters({});
        settle();
        QVERIFY(!chips->isVisible());
        QVERIFY(chips->chips().isEmpty());
    }

    void pickerReportsTheChosenRange() {
        auto* picker = new RangePicker;
        TextRoot root(picker);
        const DayRange shown{day(2026, 5, 1), day(2026, 6, 15)};
        picker->setSelection({}, shown);
        settle();
        QCOMPARE(picker->select()->value()->text, u"All time"_qs);
        QSignalSpy chosen(picker, &RangePicker::rangeChosen);

        chooseEntry(picker, 2);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().value<RangeSelection>(),
                 (RangeSelection{RangePreset::last30Days, {}}));
        // The picker shows the selection it is given, not the one chosen.
        QCOMPARE(picker->select()->value()->text, u"All time"_qs);

        // "Custom range…" asks for the days first, starting on the days shown.
        chooseEntry(picker, 9);
        QVERIFY(QTest::qWaitFor([&] { return picker->popup() != nullptr; }));
        QCOMPARE(chosen.size(), 1);
        RangePopup* popup = picker->popup();
        QCOMPARE(popup->days(), shown);
        popup->fromCalendar()->setSelectedDate(QDate(2026, 5, 20));
        popup->toCalendar()->setSelectedDate(QDate(2026, 6, 2));
        QTest::mouseClick(popup->okButton()->control(), Qt::LeftButton);
        settle();
        QVERIFY(!picker->popup());
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.last().first().value<RangeSelection>(),
                 RangeSelection::customDays({day(2026, 5, 20), day(2026, 6, 2)}));

        // Cancel chooses nothing.
        picker->openCustomRange();
        settle();
        QTest::mouseClick(picker->popup()->cancelButton()->control(), Qt::LeftButton);
        settle();
        QVERIFY(!picker->popup());
        QCOMPARE(chosen.size(), 2);
    }
};

QTEST_MAIN(TestFilterChipsAndRangePicker)
#include "tst_filter_chips_and_range_picker.moc"
