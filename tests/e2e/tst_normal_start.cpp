// A normal start as the program makes it: the entry with its own service registrations over a
// records server with sample year files, up to the dashboard, in English and light mode and in
// Dutch and dark mode. Its log stays empty: no warning, and no trace that nobody asked for.

#include "app/app_start.h"
#include "frame/binding/qt_window_service.h"
#include "frame/binding/window_service_registry.h"
#include "frame/fonts/orv_fonts.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/navigation/orv_navigator_key.h"
#include "frame/preferences/file_key_value_store.h"
#include "frame/preferences/key_value_store_registry.h"
#include "screens/dashboard_page.h"
#include "screens/dashboard_screen.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "support/program_run.h"
#include "support/records_server_process.h"
#include "support/task_waiting.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace tallyscope;
using namespace tallyscope::testing;

namespace {

// What the offscreen platform of the tests says about itself; a desktop's platform does not.
bool offscreenPlatformNote(const LogLine& line) {
    // Only a message in the default category that begins with this text is excused; any other line
    // from the platform still counts as written.
    return line.category == u"default"_qs &&
           line.message.startsWith(u"This plugin does not support"_qs);
}

} // namespace

// Each data row starts the program once over the same year files, generated a single time in
// initTestCase, after writing that row's preferences where the file store looks.
class TestNormalStart : public QObject {
    Q_OBJECT

private:
    // Holds the year files for every row; QTemporaryDir removes the directory when the test object
    // is destroyed.
    QTemporaryDir m_yearFiles;

private slots:
    void initTestCase() {
        QVERIFY(m_yearFiles.isValid());
        // The sample data program runs with a fixed seed and line count and writes its files into
        // the temporary directory.
        const ProgramRun run = runProgram(
            QStringLiteral(SAMPLE_DATA_PATH),
            {u"--out"_qs, m_yearFiles.path(), u"--lines"_qs, u"3000"_qs, u"--seed"_qs, u"3"_qs});
        // A failing generator stops the whole test case, with its error output as the failure
        // message.
        QVERIFY2(run.exitCode == 0, run.err.constData());
    }

    // Runs after every row, a failed one too, so that no row starts with the previous row's window
    // service or store still registered.
    void cleanup() {
        settle();
        WindowServiceRegistry::unregister();
        KeyValueStoreRegistry::unregister();
    }

    // The expected title is in the language of the locale that the row's stored preferences name.
    void aNormalStartWritesNothing_data() {
        QTest::addColumn<QJsonObject>("preferences");
        QTest::addColumn<QString>("title");
        QTest::newRow("first start, English")
            << QJsonObject{{"userlocale", "en_US"}} << u"Orv - tallyscope - All Users"_qs;
        QTest::newRow("Dutch, dark") << QJsonObject{{"userlocale", "nl_NL"}, {"theme.mode", "dark"}}
                                     << u"Orv - tallyscope - Alle gebruikers"_qs;
    }

    void aNormalStartWritesNothing() {
        QFETCH(QJsonObject, preferences);
        QFETCH(QString, title);
        // Opening with Truncate replaces whatever an earlier row left, so each row's program
        // starts from exactly that row's preferences.
        const QString stored = FileKeyValueStore::defaultFilePath();
        QVERIFY(QDir().mkpath(QFileInfo(stored).path()));
        QFile file(stored);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(preferences).toJson());
        file.close();

        RecordsServerProcess server(QStringLiteral(RECORDS_SERVER_PATH));
        QVERIFY(server.start(m_yearFiles.path()));
        // Set before appMain runs, so the server's address is already in the environment when the
        // entry starts.
        qputenv("TALLYSCOPE_RECORDS_URL", server.baseUrl().toUtf8());

        // Created before the window and the entry, so capture covers every line from the start up
        // to the final settle.
        LogCapture capture;
        {
            auto window = std::make_unique<QWidget>();
            // host is a child of window, so destroying the unique_ptr at the end of the block
            // deletes both; the window service wraps the outer window while the views go into
            // host.
            auto* host = new QWidget(window.get());
            (new QVBoxLayout(window.get()))->addWidget(host);
            WindowServiceRegistry::registerService(std::make_shared<QtWindowService>(window.get()));
            // The entry's task can finish before the dashboard is shown, which is why the
            // dashboard is then polled for.
            wait(appMain({.viewHost = host}));

            // Yields null while no OrvNavigator is attached to navigatorKey or while it shows some
            // other page.
            const auto dashboard = [] {
                auto* navigator = qobject_cast<OrvNavigator*>(navigatorKey().currentContext());
                return navigator != nullptr
                           ? qobject_cast<DashboardScreen*>(navigator->currentPage())
                           : nullptr;
            };
            // Waits up to 30 seconds for the dashboard, since the first records are fetched from
            // the server.
            QTRY_VERIFY_WITH_TIMEOUT(dashboard() != nullptr, 30'000);
            QTRY_COMPARE(dashboard()->page()->title(), title);
            // The charts' animations and the deferred stores run their course.
            QTest::qWait(800);
            settle();
        }
        // The settle after the block also catches anything logged while the window and host are
        // torn down.
        settle();

        QStringList written;
        // Messages from OrvFonts are excused only when a text font or the icon font is missing on
        // this machine; everything else is kept as "category: message" so a failure lists it.
        for (const LogLine& line : LogCapture::lines()) {
            const bool fontsMissing = line.category == u"OrvFonts"_qs &&
                                      !(OrvFonts::hasTextFonts() && OrvFonts::hasIconFont());
            if (!offscreenPlatformNote(line) && !fontsMissing) {
                written << line.category + u": "_qs + line.message;
            }
        }
        QCOMPARE(written, QStringList());
    }
};

QTEST_MAIN(TestNormalStart)
#include "tst_normal_start.moc"
