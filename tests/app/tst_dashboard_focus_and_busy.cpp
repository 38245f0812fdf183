// Where the keyboard focus starts on the dashboard, when a focus ring shows, and the reload's
// busy indicator standing out on the app bar in light and dark mode.

#include "app_root.h"
#include "colors/color_extension.h"
#include "dashboard_fixture.h"
#include "frame/components/display/orv_circular_progress_indicator.h"
#include "frame/components/layout/orv_app_bar.h"
#include "frame/cross_scroll/cross_scroll_view.h"
#include "frame/cross_scroll/focus_ring.h"
#include "screens/dashboard_page.h"
#include "support/records.h"
#include "widgets/summary/section_title.h"
#include "widgets/users/user_list.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>

using namespace tallyscope;
using tallyscope::testing::beginRootCase;
using tallyscope::testing::day;
using tallyscope::testing::endRootCase;
using tallyscope::testing::RunAt;
using tallyscope::testing::settle;

namespace {

RecordList someRuns() {
    RecordList records;
    for (int i = 0; i < 12; ++i) {
        records.push_back(RunAt(day(2026, 6, 1 + i))
                              .app(i % 3 ? u"Mail"_qs : u"Invoicer"_qs)
                              .user(i % 2 ? u"amy"_qs : u"bob"_qs)
                              .os(i % 4 ? u"Windows"_qs : u"Linux"_qs));
    }
    return records;
}

// The dashboard in an active window, as a user sees it at start.
struct Dashboard : testing::Dashboard {
    explicit Dashboard(const QString& language = u"en_US"_qs)
        : testing::Dashboard(someRuns(), QSize(1280, 960), language) {
        root->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root->window));
        settle();
    }

    QStringList visibleRings() const {
        QStringList rings;
        for (const FocusRing* ring : root->window.findChildren<FocusRing*>()) {
            if (ring->isVisible()) {
                const QWidget* owner = ring->parentWidget();
                rings << QString::fromLatin1(owner->metaObject()->className()) + u' ' +
                             owner->accessibleName();
            }
        }
        return rings;
    }
};

double contrast(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of image have.
QRgb mostCommon(const QImage& image) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    return std::max_element(counts.cbegin(), counts.cend()).key();
}

} // namespace

class TestDashboardFocusAndBusy : public QObject {
    Q_OBJECT

private slots:
    void init() { beginRootCase(); }
    void cleanup() {
        endRootCase();
        QLocale::setDefault(QLocale::c());
    }

    // At start no control holds the focus (or the user search, where a user would start),
    // and no focus ring shows: not around the whole window, not anywhere.
    void startFocusesNoControl() {
        Dashboard d;
        QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused == nullptr || focused == d.screen ||
                     focused == d.page()->userList()->searchField(),
                 focused ? focused->metaObject()->className() : "");
        QVERIFY(qobject_cast<CrossScrollView*>(focused) == nullptr);
        QCOMPARE(d.visibleRings(), QStringList());
        // The window losing and regaining the activation changes nothing.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        d.root->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.root->window));
        settle();
        QCOMPARE(d.visibleRings(), QStringList());
    }

    // A scroll view shows its ring when the keyboard brought the focus, not when a click or the
    // program did; the ring comes back with the window when the keyboard had put it there.
    void ringOnlyOnKeyboardFocus() {
        Dashboard d;
        CrossScrollView* figures = nullptr;
        for (CrossScrollView* scroll : d.page()->findChildren<CrossScrollView*>()) {
            if (scroll->accessibleName() == u"Figures"_qs) {
                figures = scroll;
            }
        }
        QVERIFY(figures);
        figures->setFocus(Qt::MouseFocusReason);
        settle();
        QCOMPARE(QApplication::focusWidget(), figures);
        QCOMPARE(d.visibleRings(), QStringList());
        figures->setFocus(Qt::OtherFocusReason);
        settle();
        QCOMPARE(d.visibleRings(), QStringList());
        // From the control before it, Tab reaches the figures with their ring.
        QWidget* before = figures->previousInFocusChain();
        while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible() ||
               !before->isEnabled()) {
            before = before->previousInFocusChain();
        }
        before->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        settle();
        QCOMPARE(QApplication::focusWidget(), figures);
        QCOMPARE(d.visibleRings(), QStringList{u"tallyscope::CrossScrollView Figures"_qs});
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(d.visibleRings(), QStringList());
        d.root->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.root->window));
        settle();
        QCOMPARE(d.visibleRings(), QStringList{u"tallyscope::CrossScrollView Figures"_qs});
    }

    // While a reload runs, the busy indicator stands where the reload button was, its ring at
    // least 3:1 against the bar, measured on the pixels of the bar's picture.
    void busyIndicatorStandsOutOnTheBar_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void busyIndicatorStandsOutOnTheBar() {
        QFETCH(bool, dark);
        Dashboard d;
        if (dark) {
            d.root->darkMode.toggleMode();
            settle();
        }
        d.server->held = true;
        d.click(d.page()->reloadButton());
        settle();
        OrvCircularProgressIndicator* busy = d.page()->busyIndicator();
        QVERIFY(busy->isVisible());
        QVERIFY(busy->isSpinning());

        const QImage bar = d.page()->appBar()->grab().toImage();
        const qreal ratio = bar.devicePixelRatio();
        const QRect box(busy->mapTo(d.page()->appBar(), QPoint()) * ratio, busy->size() * ratio);
        const QColor background = QColor::fromRgb(mostCommon(bar));
        QCOMPARE(QColor::fromRgb(bar.pixel(box.topLeft())), background);
        const QString folder = qEnvironmentVariable("TALLYSCOPE_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QVERIFY(bar.save(QStringLiteral("%1/app-bar-reloading-%2.png")
                                 .arg(folder, dark ? u"dark"_qs : u"light"_qs)));
        }
        int strong = 0;
        double best = 1;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const double c = contrast(QColor::fromRgb(bar.pixel(x, y)), background);
                best = std::max(best, c);
                strong += c >= 3 ? 1 : 0;
            }
        }
        // An arc of 100 degrees, 2 wide, on a ring 22 across: some 38 pixels at full strength.
        QVERIFY2(strong >= 20 * ratio * ratio,
                 qPrintable(QStringLiteral("%1 pixels at 3:1, the best %2:1 on %3 in %4,%5 %6x%7")
                                .arg(strong)
                                .arg(best, 0, 'f', 2)
                                .arg(background.name())
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())));
        qInfo("%d pixels at 3:1, the best %.2f:1", strong, best);
        d.server->held = false;
        QVERIFY(d.reloadEnds());
    }

    // Not a check: with TALLYSCOPE_SHOTS set to a folder, writes the dashboard at start and
    // over a week (the time chart's days), light and dark, English and Dutch.
    void screenshots() {
        const QString folder = qEnvironmentVariable("TALLYSCOPE_SHOTS");
        if (folder.isEmpty()) {
            QSKIP("TALLYSCOPE_SHOTS is not set");
        }
        QDir().mkpath(folder);
        for (const bool dark : {false, true}) {
            for (const QString& language : {u"en_US"_qs, u"nl_NL"_qs}) {
                Dashboard d(language);
                if (dark) {
                    d.root->darkMode.toggleMode();
                    settle();
                }
                const QString name =
                    QStringLiteral("%1/%3-%2.png")
                        .arg(folder, (dark ? u"dark-"_qs : u"light-"_qs) + language);
                QVERIFY(d.root->window.grab().save(name.arg(u"start"_qs)));
                d.view()->setRange({RangePreset::last7Days, {}});
                QVERIFY(d.counted());
                QVERIFY(d.root->window.grab().save(name.arg(u"week"_qs)));
            }
        }
    }
};

QTEST_MAIN(TestDashboardFocusAndBusy)
#include "tst_dashboard_focus_and_busy.moc"
