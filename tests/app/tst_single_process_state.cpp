// The process-wide state lives once in the process: a suite that links App and the layers below
// it reaches the same string pool, microtask queue, navigatorKey and service registries as App's
// own code does. A layer linked statically into App and into the suite would give each its own.

#include "app/application_impl.h"
#include "data/records/record_texts.h"
#include "frame/binding/window_service_registry.h"
#include "frame/navigation/orv_navigator_key.h"
#include "frame/preferences/key_value_store_registry.h"
#include "state/orv_microtask_queue.h"
#include "support/task_waiting.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

using namespace tallyscope;

namespace {

// Where the code or data at address lives: the file of its module and the symbol's name.
struct Location {
    QString module;
    QByteArray symbol;
};

Location locate(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    return {QString::fromLocal8Bit(info.dli_fname),
            info.dli_sname != nullptr ? QByteArray(info.dli_sname) : QByteArray()};
}

template <class F>
const void* codeAddress(F function) {
    return reinterpret_cast<const void*>(function);
}

} // namespace

class TestSingleProcessState : public QObject {
    Q_OBJECT

    // App as the dynamic linker loaded it; look-ups through it find App's own copy of a symbol
    // first, then those of the libraries it needs.
    void* m_app = nullptr;

    // The function named like the one at ours, as App resolves it.
    const void* throughApp(const void* ours) {
        const QByteArray symbol = locate(ours).symbol;
        if (symbol.isEmpty()) {
            return nullptr;
        }
        return dlsym(m_app, symbol.constData());
    }

private slots:
    void initTestCase() {
        m_app = dlopen("libApp.so", RTLD_NOW | RTLD_NOLOAD);
        QVERIFY2(m_app != nullptr, dlerror());
    }

    void cleanupTestCase() {
        if (m_app != nullptr) {
            dlclose(m_app);
        }
    }

    void accessorsLiveInOneLibrary_data() {
        QTest::addColumn<const void*>("accessor");
        QTest::addColumn<QString>("library");
        QTest::newRow("record texts")
            << codeAddress(&RecordTexts::instance) << QStringLiteral("libtallyscope_data.so");
        QTest::newRow("microtask queue") << codeAddress(&OrvMicrotaskQueue::hasPending)
                                         << QStringLiteral("libtallyscope_state.so");
        QTest::newRow("navigatorKey")
            << codeAddress(&navigatorKey) << QStringLiteral("libtallyscope_frame.so");
        QTest::newRow("window-service registry")
            << codeAddress(&WindowServiceRegistry::maybeService)
            << QStringLiteral("libtallyscope_frame.so");
        QTest::newRow("preferences-store registry")
            << codeAddress(&KeyValueStoreRegistry::isRegistered)
            << QStringLiteral("libtallyscope_frame.so");
    }

    // Our code and App's reach the same function, in the layer's library, not a copy in this
    // program or in App.
    void accessorsLiveInOneLibrary() {
        QFETCH(const void*, accessor);
        QFETCH(QString, library);
        const Location ours = locate(accessor);
        QVERIFY2(ours.module.endsWith(u'/' + library), qPrintable(ours.module));
        const void* apps = throughApp(accessor);
        QCOMPARE(apps, accessor);
    }

    // The objects themselves: what App's copy of an accessor answers is what ours answers.
    void appSeesTheSameObjects() {
        using Texts = RecordTexts& (*)();
        using Key = OrvNavigatorKey& (*)();
        using IsRegistered = bool (*)();
        auto texts = reinterpret_cast<Texts>(
            const_cast<void*>(throughApp(codeAddress(&RecordTexts::instance))));
        auto key = reinterpret_cast<Key>(const_cast<void*>(throughApp(codeAddress(&navigatorKey))));
        auto isRegistered = reinterpret_cast<IsRegistered>(
            const_cast<void*>(throughApp(codeAddress(&KeyValueStoreRegistry::isRegistered))));
        QVERIFY(texts != nullptr && key != nullptr && isRegistered != nullptr);
        QCOMPARE(&texts(), &RecordTexts::instance());
        QCOMPARE(&key(), &navigatorKey());

        KeyValueStoreRegistry::unregister();
        QVERIFY(!isRegistered());
        QTemporaryDir folder;
        KeyValueStoreRegistry::registerFileStore(folder.filePath(QStringLiteral("settings.json")));
        QVERIFY(isRegistered());

        // App's application service writes through the store registered here.
        ApplicationImpl application;
        testing::wait(application.setCookie(QStringLiteral("userlocale"), QStringLiteral("nl_NL")));
        auto store = KeyValueStoreRegistry::open(QStringLiteral("userlocale"));
        QCOMPARE(testing::wait(store->getString(QStringLiteral("userlocale"))),
                 std::optional<QString>(QStringLiteral("nl_NL")));
        KeyValueStoreRegistry::unregister();
    }
};

QTEST_MAIN(TestSingleProcessState)
#include "tst_single_process_state.moc"
