/*
 * Tests OrvScaffoldModel against a recording key-value store that init installs fresh, plus a
 * theme model and a scheme model built before each test. Each test makes its models over those two
 * fixture models with makeModel, changes them, and calls settle() to run the queued notifications
 * before counting listener calls. The checks cover which setters notify, the only-icons getter
 * that combines three flags, which models write the only-icons setting, copies, the reset on a
 * theme or scheme change, disposal, and loading the stored setting. cleanup settles before it
 * unregisters the store, so work still queued by a test runs while the store is registered.
 */
#include "frame/models/orv_customer_scheme_model.h"
#include "frame/models/orv_customer_theme_model.h"
#include "frame/models/orv_scaffold_model.h"
#include "frame/schemes/orv_customer_schemes.h"
#include "recording_key_value_store.h"
#include "support/event_loop.h"
#include "support/task_waiting.h"

#include <QtTest>

#include <cmath>
#include <functional>

using namespace tallyscope;
using tallyscope::testing::RecordingKeyValueStore;
using tallyscope::testing::settle;
using tallyscope::testing::wait;

using Change = std::function<void(OrvScaffoldModel&)>;
// Registering Change as a metatype lets a lambda sit in a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Change)

class TestModelsScaffold : public QObject {
    Q_OBJECT

private:
    // Contents shared with the installed store: tests read writes, whose entries look like
    // "key=value", and seed values or set deferAnswers before a model loads.
    std::shared_ptr<RecordingKeyValueStore::Contents> m_store;
    // Starts at the tolvane theme; tests switch it to trigger the scaffold reset and ask whether
    // any listener is left on it.
    std::unique_ptr<OrvCustomerThemeModel> m_theme;
    std::unique_ptr<OrvCustomerSchemeModel> m_scheme;

    // The model keeps the fixture's theme and scheme models by reference, so a model made here
    // must not outlive them; each test's model is local and dies before the next init replaces
    // them.
    std::unique_ptr<OrvScaffoldModel> makeModel() {
        return std::make_unique<OrvScaffoldModel>(*m_theme, *m_scheme);
    }

private slots:
    void init() {
        // install hands back the contents of a new store, so writes start empty in every test.
        m_store = RecordingKeyValueStore::install();
        m_theme = std::make_unique<OrvCustomerThemeModel>(OrvCustomerTheme::tolvane);
        m_scheme = std::make_unique<OrvCustomerSchemeModel>();
    }

    void cleanup() {
        // Settling before unregistering lets notifications still queued by the test run while the
        // store exists.
        settle();
        KeyValueStoreRegistry::unregister();
    }

    // Each row is one change applied in a single turn, the listener calls expected once it
    // settles, and the widths it leaves; a new model starts with both widths at 0, no fixed drawer
    // and as a root scaffold.
    void settersNotifyThroughTheMicrotaskQueue_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("notifications");
        QTest::addColumn<double>("drawerWidth");
        QTest::addColumn<double>("slideoutWidth");

        // Both widths are set to nonzero values first, so a reset that follows is visible.
        const auto widths = [](OrvScaffoldModel& m) {
            m.setDrawerWidth(200);
            m.setSlideoutWidth(300);
        };
        QTest::newRow("drawer width")
            << Change([](OrvScaffoldModel& m) { m.setDrawerWidth(120); }) << 1 << 120.0 << 0.0;
        // A new model's drawer width is already 0, so setting 0 is no change and nothing is
        // queued.
        QTest::newRow("same drawer width")
            << Change([](OrvScaffoldModel& m) { m.setDrawerWidth(0); }) << 0 << 0.0 << 0.0;
        QTest::newRow("slideout width")
            << Change([](OrvScaffoldModel& m) { m.setSlideoutWidth(80); }) << 1 << 0.0 << 80.0;
        // Three calls in all for the two widths and the fixed drawer; the fixed drawer puts the
        // drawer width back to 0 and leaves the slideout width at 300.
        QTest::newRow("fixed drawer resets the drawer width")
            << Change([widths](OrvScaffoldModel& m) {
                   widths(m);
                   m.setFixedDrawer(true);
               })
            << 3 << 0.0 << 300.0;
        QTest::newRow("same fixed drawer")
            << Change([](OrvScaffoldModel& m) { m.setFixedDrawer(false); }) << 0 << 0.0 << 0.0;
        // Turning only-icons on clears both widths, still with three calls in total.
        QTest::newRow("only icons resets both widths") << Change([widths](OrvScaffoldModel& m) {
            widths(m);
            m.setFixedDrawerOnlyIcons(true);
        }) << 3 << 0.0 << 0.0;
        QTest::newRow("root scaffold")
            << Change([](OrvScaffoldModel& m) { m.setRootScaffold(false); }) << 1 << 0.0 << 0.0;
        QTest::newRow("same root scaffold")
            << Change([](OrvScaffoldModel& m) { m.setRootScaffold(true); }) << 0 << 0.0 << 0.0;
        // Opening the slideout changes state but queues no notification.
        QTest::newRow("slide-out never notifies")
            << Change([](OrvScaffoldModel& m) { m.setIsSlideoutOpen(true); }) << 0 << 0.0 << 0.0;
        // Setters are not merged within a turn: three calls give three notifications, and the last
        // value, 3, is what stays.
        QTest::newRow("three changes in one turn") << Change([](OrvScaffoldModel& m) {
            m.setDrawerWidth(1);
            m.setDrawerWidth(2);
            m.setDrawerWidth(3);
        }) << 3 << 3.0 << 0.0;
    }

    void settersNotifyThroughTheMicrotaskQueue() {
        QFETCH(Change, change);
        QFETCH(int, notifications);
        QFETCH(double, drawerWidth);
        QFETCH(double, slideoutWidth);
        auto model = makeModel();
        int notified = 0;
        model->addListener([&] { ++notified; });

        change(*model);
        // Nothing reaches the listener inside the setter; delivery waits for the queue.
        QCOMPARE(notified, 0);
        settle();
        QCOMPARE(notified, notifications);
        QCOMPARE(model->drawerWidth(), drawerWidth);
        QCOMPARE(model->slideoutWidth(), slideoutWidth);
    }

    // NaN compares unequal to itself, so the second NAN is not taken as the same value: two calls
    // give two notifications.
    void notANumberAlwaysCountsAsAChange() {
        auto model = makeModel();
        int notified = 0;
        model->addListener([&] { ++notified; });
        model->setDrawerWidth(NAN);
        model->setDrawerWidth(NAN);
        settle();
        QCOMPARE(notified, 2);
        QVERIFY(std::isnan(model->drawerWidth()));
    }

    void slideOutIsSetWithoutNotifying() {
        auto model = makeModel();
        model->setIsSlideoutOpen(true);
        QVERIFY(model->isSlideoutOpen());
        model->setIsSlideoutOpen(false);
        QVERIFY(!model->isSlideoutOpen());
    }

    // The getter reports only-icons only when the model is root, has a fixed drawer and has the
    // setting on; each row turns one of the three off.
    void onlyIconsGetter_data() {
        QTest::addColumn<bool>("root");
        QTest::addColumn<bool>("fixedDrawer");
        QTest::addColumn<bool>("onlyIcons");
        QTest::addColumn<bool>("result");
        QTest::newRow("root with fixed drawer") << true << true << true << true;
        QTest::newRow("root without fixed drawer") << true << false << true << false;
        QTest::newRow("nested with fixed drawer") << false << true << true << false;
        QTest::newRow("setting off") << true << true << false << false;
    }

    void onlyIconsGetter() {
        QFETCH(bool, root);
        QFETCH(bool, fixedDrawer);
        QFETCH(bool, onlyIcons);
        QFETCH(bool, result);
        auto model = makeModel();
        // The setting is applied first, while the model is still root, and root is turned off
        // last.
        model->setFixedDrawerOnlyIcons(onlyIcons);
        model->setFixedDrawer(fixedDrawer);
        model->setRootScaffold(root);
        QCOMPARE(model->fixedDrawerOnlyIcons(), result);
    }

    // Only a root model writes the setting; setting the same value twice writes it once, and a
    // nested model writes neither true nor false.
    void onlyTheRootModelStoresTheSetting() {
        auto root = makeModel();
        root->setFixedDrawerOnlyIcons(true);
        root->setFixedDrawerOnlyIcons(true);
        QCOMPARE(m_store->writes, QStringList{"fixed.drawer.only.icons=true"});

        auto nested = makeModel();
        nested->setRootScaffold(false);
        nested->setFixedDrawerOnlyIcons(true);
        nested->setFixedDrawerOnlyIcons(false);
        QCOMPARE(m_store->writes, QStringList{"fixed.drawer.only.icons=true"});
    }

    // A copy is never root; from a nested source the fixed drawer does not carry over, so the copy
    // keeps the width of 200 and only the setting's first write is recorded.
    void copyIsANestedModel_data() {
        QTest::addColumn<bool>("sourceIsRoot");
        QTest::addColumn<bool>("fixedDrawer");
        QTest::addColumn<QStringList>("writes");
        // The copy is a root model while it takes the setting over, so it may store it again.
        QTest::newRow("from the root")
            << true << true
            << QStringList{"fixed.drawer.only.icons=true", "fixed.drawer.only.icons=true"};
        QTest::newRow("from a nested model")
            << false << false << QStringList{"fixed.drawer.only.icons=true"};
    }

    void copyIsANestedModel() {
        QFETCH(bool, sourceIsRoot);
        QFETCH(bool, fixedDrawer);
        QFETCH(QStringList, writes);
        auto source = makeModel();
        source->setFixedDrawerOnlyIcons(true);
        source->setFixedDrawer(true);
        // The width is set after the fixed drawer, so the source keeps 200 while the copy resets
        // it.
        source->setDrawerWidth(200);
        source->setRootScaffold(sourceIsRoot);

        const auto copy = source->copyWith();
        QVERIFY(!copy->rootScaffold());
        QCOMPARE(copy->fixedDrawer(), fixedDrawer);
        // Taking over the fixed drawer reset the width taken over before it.
        QCOMPARE(copy->drawerWidth(), fixedDrawer ? 0.0 : 200.0);
        // The copy reports only-icons off whatever the source was, since it is not root.
        QVERIFY(!copy->fixedDrawerOnlyIcons());
        QCOMPARE(m_store->writes, writes);

        // Toggling the setting on the copy writes nothing more.
        copy->setFixedDrawerOnlyIcons(false);
        copy->setFixedDrawerOnlyIcons(true);
        QCOMPARE(m_store->writes, writes);
    }

    void themeOrSchemeChangeResetsEveryModel_data() {
        QTest::addColumn<bool>("theme");
        QTest::newRow("theme") << true;
        QTest::newRow("scheme") << false;
    }

    // The root model and its copy both follow the theme and scheme models; one change resets both.
    void themeOrSchemeChangeResetsEveryModel() {
        QFETCH(bool, theme);
        auto root = makeModel();
        auto nested = root->copyWith();
        for (OrvScaffoldModel* model : {root.get(), nested.get()}) {
            model->setDrawerWidth(100);
            model->setSlideoutWidth(50);
            model->setIsSlideoutOpen(true);
        }
        // Setup notifications are flushed before the listeners are added, so the count holds only
        // what the reset sends.
        settle();
        int notified = 0;
        root->addListener([&] { ++notified; });
        nested->addListener([&] { ++notified; });

        if (theme) {
            m_theme->setTheme(OrvCustomerTheme::neutral);
        } else {
            m_scheme->setScheme(OrvCustomerSchemes::schemeNeutral());
        }
        settle();
        // One notification per model, though three values were reset in each.
        QCOMPARE(notified, 2);
        for (OrvScaffoldModel* model : {root.get(), nested.get()}) {
            QCOMPARE(model->drawerWidth(), 0.0);
            QCOMPARE(model->slideoutWidth(), 0.0);
            QVERIFY(!model->isSlideoutOpen());
        }
    }

    // dispose detaches from the theme and scheme models and drops the width notification already
    // queued; calling it a second time must not fail.
    void disposeStopsListeningAndDropsPendingNotifications() {
        auto model = makeModel();
        int notified = 0;
        model->addListener([&] { ++notified; });
        model->setDrawerWidth(10);
        model->dispose();
        QVERIFY(!m_theme->hasListeners());
        QVERIFY(!m_scheme->hasListeners());
        settle();
        QCOMPARE(notified, 0);
        model->dispose();
    }

    // Destroying a model without dispose also detaches it; the later theme change and settle must
    // run without reaching the deleted model.
    void deletedModelLeavesNothingBehind() {
        auto model = makeModel();
        model->setDrawerWidth(10);
        model.reset();
        QVERIFY(!m_theme->hasListeners());
        QVERIFY(!m_scheme->hasListeners());
        settle();
        m_theme->setTheme(OrvCustomerTheme::neutral);
        settle();
    }

    // A stored true is applied and written back under the same key; a stored false, like nothing
    // stored, leaves the setting off and writes nothing.
    void loadAppliesAStoredSetting_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("onlyIcons");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("nothing stored") << QVariant() << false << QStringList();
        QTest::newRow("true") << QVariant(true) << true
                              << QStringList{"fixed.drawer.only.icons=true"};
        QTest::newRow("false") << QVariant(false) << false << QStringList();
    }

    void loadAppliesAStoredSetting() {
        QFETCH(QVariant, stored);
        QFETCH(bool, onlyIcons);
        QFETCH(QStringList, writes);
        if (stored.isValid()) {
            m_store->values.insert("fixed.drawer.only.icons", stored);
        }
        auto model = makeModel();
        // The fixed drawer is turned on so the getter can report the loaded setting on this root
        // model.
        model->setFixedDrawer(true);
        // wait blocks until the task that load returns has finished.
        wait(model->load());
        QCOMPARE(model->fixedDrawerOnlyIcons(), onlyIcons);
        QCOMPARE(m_store->writes, writes);
    }

    // A string where a bool is stored makes the load fail with KeyValueStoreError, and the setting
    // stays off.
    void loadOfTheWrongTypeFails() {
        m_store->values.insert("fixed.drawer.only.icons", "yes");
        auto model = makeModel();
        model->setFixedDrawer(true);
        QVERIFY_THROWS_EXCEPTION(KeyValueStoreError, wait(model->load()));
        QVERIFY(!model->fixedDrawerOnlyIcons());
    }

    // deferAnswers holds the store's answer back; the model is deleted before the load completes,
    // and completing it must write nothing.
    void loadFinishingAfterTheModelIsGoneDoesNothing() {
        m_store->values.insert("fixed.drawer.only.icons", true);
        m_store->deferAnswers = true;
        auto model = makeModel();
        auto loading = model->load();
        model.reset();
        wait(std::move(loading));
        QCOMPARE(m_store->writes, QStringList());
    }
};

// QTEST_MAIN builds the application and runs each private slot; the moc include supplies
// meta-object code for the class declared in this source file.
QTEST_MAIN(TestModelsScaffold)
#include "tst_models_scaffold.moc"
