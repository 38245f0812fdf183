/*
 * Tests OrvDarkModeModel against a recording key-value store that is installed before each test
 * and unregistered after it. load() reads "theme.mode" and applies it. A change notifies listeners
 * and writes the resolved mode back, and a stored "system" ends as dark here. Unknown names,
 * non-string values and store failures make load() throw while the mode stays light. toggleMode()
 * switches and notifies at once, while the store write lands after pending events and a failed
 * write is only logged.
 */
#include "frame/models/orv_dark_mode_model.h"
#include "recording_key_value_store.h"
#include "support/event_loop.h"
#include "support/task_waiting.h"

#include <QtTest>

#include <stdexcept>

using namespace tallyscope;
using tallyscope::testing::RecordingKeyValueStore;
using tallyscope::testing::settle;
using tallyscope::testing::wait;

class TestModelsDarkMode : public QObject {
    Q_OBJECT

private:
    // Shared contents of the recording store: preset values, recorded writes as "key=value", and
    // the failing and deferAnswers switches.
    std::shared_ptr<RecordingKeyValueStore::Contents> m_store;

private slots:
    // A fresh store for every test, so values and writes never carry over between tests.
    void init() { m_store = RecordingKeyValueStore::install(); }
    void cleanup() { KeyValueStoreRegistry::unregister(); }

    void loadAppliesTheStoredMode_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("notifications");
        QTest::addColumn<QStringList>("writes");
        // Stored light, or nothing stored, matches the starting mode, so there is no notification
        // and no write.
        QTest::newRow("nothing stored") << QVariant() << "light" << 0 << QStringList();
        QTest::newRow("light") << QVariant("light") << "light" << 0 << QStringList();
        QTest::newRow("dark") << QVariant("dark") << "dark" << 1 << QStringList{"theme.mode=dark"};
        QTest::newRow("system") << QVariant("system") << "dark" << 1
                                << QStringList{"theme.mode=dark"};
    }

    void loadAppliesTheStoredMode() {
        QFETCH(QVariant, stored);
        QFETCH(QString, mode);
        QFETCH(int, notifications);
        QFETCH(QStringList, writes);
        if (stored.isValid()) {
            m_store->values.insert("theme.mode", stored);
        }
        OrvDarkModeModel model;
        int notified = 0;
        model.addListener([&] { ++notified; });
        // Until load() completes, the model reports light.
        QCOMPARE(themeModeName(model.mode()), QStringLiteral("light"));

        wait(model.load());
        // Pending events are processed so deferred store writes are recorded before they are
        // checked.
        settle();
        QCOMPARE(themeModeName(model.mode()), mode);
        QCOMPARE(notified, notifications);
        QCOMPARE(m_store->writes, writes);
    }

    void loadFailureKeepsTheMode_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("failing");
        QTest::newRow("unknown mode name") << QVariant("dusk") << false;
        QTest::newRow("boolean stored") << QVariant(true) << false;
        QTest::newRow("store failure") << QVariant() << true;
    }

    void loadFailureKeepsTheMode() {
        QFETCH(QVariant, stored);
        QFETCH(bool, failing);
        if (stored.isValid()) {
            m_store->values.insert("theme.mode", stored);
        }
        m_store->failing = failing;
        OrvDarkModeModel model;
        int notified = 0;
        model.addListener([&] { ++notified; });
        // Each failing row must throw out of load(), with the mode left at light and no listener
        // called.
        QVERIFY_THROWS_EXCEPTION(std::exception, wait(model.load()));
        QCOMPARE(themeModeName(model.mode()), QStringLiteral("light"));
        QCOMPARE(notified, 0);
    }

    // With answers deferred, load() is still pending when the model is destroyed. Finishing it
    // afterwards must not write the stored dark mode back.
    void loadFinishingAfterTheModelIsGoneDoesNothing() {
        m_store->values.insert("theme.mode", "dark");
        m_store->deferAnswers = true;
        auto model = std::make_unique<OrvDarkModeModel>();
        auto loading = model->load();
        QVERIFY(!loading.isReady());
        model.reset();
        wait(std::move(loading));
        QCOMPARE(m_store->writes, QStringList());
    }

    void toggleSwitchesStoresAndNotifies() {
        OrvDarkModeModel model;
        int notified = 0;
        model.addListener([&] { ++notified; });

        model.toggleMode();
        QCOMPARE(themeModeName(model.mode()), QStringLiteral("dark"));
        // Notification comes at once, before any events are processed. Writes are recorded after
        // settle(), one per toggle and in order.
        QCOMPARE(notified, 1);
        model.toggleMode();
        settle();
        QCOMPARE(themeModeName(model.mode()), QStringLiteral("light"));
        QCOMPARE(notified, 2);
        QCOMPARE(m_store->writes, (QStringList{"theme.mode=dark", "theme.mode=light"}));
        QCOMPARE(m_store->values.value("theme.mode").toString(), QStringLiteral("light"));
    }

    void failedWriteKeepsTheNewMode() {
        m_store->failing = true;
        OrvDarkModeModel model;
        int notified = 0;
        model.addListener([&] { ++notified; });
        // The critical message is expected, and QtTest fails the test if it never appears.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Storing the theme mode failed"));
        model.toggleMode();
        settle();
        // The failed write is not rolled back: the mode stays dark and listeners heard of it once.
        QCOMPARE(themeModeName(model.mode()), QStringLiteral("dark"));
        QCOMPARE(notified, 1);
    }
};

QTEST_MAIN(TestModelsDarkMode)
#include "tst_models_dark_mode.moc"
