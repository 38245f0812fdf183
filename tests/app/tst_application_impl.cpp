/*
 * Tests ApplicationImpl's cookie calls against a file key-value store: init makes a fresh
 * temporary folder per test and registers a file store at preferences.json in it, and cleanup
 * unregisters it. Values set through one ApplicationImpl are read back through others, through
 * OrvPreferences and from the raw JSON file, and values set through OrvPreferences are read back
 * through getCookie. One test shows the provider finds the service only under IApplication, and
 * one that calls without a store fail with KeyValueStoreError.
 */
#include "app/application_impl.h"
#include "frame/preferences/key_value_store_error.h"
#include "frame/preferences/key_value_store_registry.h"
#include "frame/preferences/orv_preferences.h"
#include "state/orv_provider.h"
#include "state/orv_provider_not_found_exception.h"

#include "support/event_loop.h"
#include "support/task_waiting.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace tallyscope;
using tallyscope::testing::wait;

class TestApplicationImpl : public QObject {
    Q_OBJECT

private:
    // Replaced in each init, which deletes and removes the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_folder;

    QString storePath() const { return m_folder->filePath("preferences.json"); }

private slots:
    void init() {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        KeyValueStoreRegistry::registerFileStore(storePath());
    }

    void cleanup() { KeyValueStoreRegistry::unregister(); }

    // The service is registered under its interface: a look-up for the implementation fails.
    void foundOnlyUnderItsInterface() {
        ApplicationImpl application;
        auto* below = new QWidget;
        // create returns a pointer to the test's local application, so it stays owned by the test,
        // with autoDispose off.
        OrvProvider<IApplication> provider(
            {.create = [&](QWidget*) { return &application; }, .autoDispose = false}, below);
        QCOMPARE(&of<IApplication>(below), static_cast<IApplication*>(&application));
        try {
            of<ApplicationImpl>(below);
            QFAIL("the implementation type was found");
        } catch (const OrvProviderNotFoundException& failure) {
            // The message names the implementation type with a leading underscore.
            QCOMPARE(failure.message(), QStringLiteral("Provider _ApplicationImpl not found."));
        }
    }

    void absentCookieIsEmptyText() {
        ApplicationImpl application;
        const QString width = wait(application.getCookie("window.width"));
        QVERIFY(width.isEmpty());
        // An absent key gives empty text, not a failure or a null value.
        QCOMPARE(width, QStringLiteral(""));
    }

    void cookiesSurviveARestart() {
        // Each call uses a new temporary instance, so a later read can only find the value in the
        // store.
        wait(ApplicationImpl().setCookie("window.width", "1440"));
        wait(ApplicationImpl().setCookie("window.dx", "-12"));
        // Another instance holds nothing of the first: the value comes from the store.
        QCOMPARE(wait(ApplicationImpl().getCookie("window.width")), QStringLiteral("1440"));
        QCOMPARE(wait(ApplicationImpl().getCookie("window.dx")), QStringLiteral("-12"));
    }

    void keysReachTheStoreUnchanged() {
        ApplicationImpl application;
        wait(application.setCookie("window.height", "960"));
        // OrvPreferences reads the same key back from the store.
        QCOMPARE(wait(OrvPreferences::getString("window.height")), std::optional<QString>("960"));

        QFile file(storePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file's JSON object holds exactly the key as given, with no prefix or other keys
        // added.
        QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().keys(),
                 QStringList{"window.height"});

        // Written by someone else: the next read sees it.
        wait(OrvPreferences::set("userlocale", QStringLiteral("en_US")));
        // A value set through OrvPreferences is visible to getCookie on an application made before
        // it was set.
        QCOMPARE(wait(application.getCookie("userlocale")), QStringLiteral("en_US"));
    }

    void withoutAStoreCallsFail() {
        // Unregistered before the application is made; both reading and writing then fail.
        KeyValueStoreRegistry::unregister();
        ApplicationImpl application;
        QVERIFY_THROWS_EXCEPTION(KeyValueStoreError, wait(application.getCookie("window.width")));
        QVERIFY_THROWS_EXCEPTION(KeyValueStoreError,
                                 wait(application.setCookie("window.width", "1")));
    }
};

QTEST_MAIN(TestApplicationImpl)
#include "tst_application_impl.moc"
