/*
 * Exercises the preferences layer and several frame helpers. Each case gets a fresh temporary
 * folder and registers a file store at config/preferences.json inside it, and cleanup unregisters
 * it, so the OrvPreferences calls in a case reach that one file. The store cases check typed
 * string and boolean reads, writes that keep the other keys and leave no temporary file, the error
 * kinds and logs for bad types, full disks and damaged or unusable entries, and that reads answer
 * later and are not cached. The remaining cases cover OrvTracerMixin's name parsing and logging,
 * navigatorKey's tracking of one widget, and post-frame callbacks that run only while their
 * component stays in the tree.
 */
#include "frame/mixins/orv_post_frame_callback_mixin.h"
#include "frame/navigation/orv_navigator_key.h"
#include "frame/preferences/file_key_value_store.h"
#include "frame/preferences/key_value_store_error.h"
#include "frame/preferences/key_value_store_registry.h"
#include "frame/preferences/orv_preferences.h"
#include "frame/tracing/orv_tracer_mixin.h"
#include "state/orv_frame_callbacks.h"
#include "support/event_loop.h"
#include "support/file_size_limit.h"
#include "support/log_capture.h"
#include "support/task_waiting.h"
#include "support/unprivileged_files.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace tallyscope;
using tallyscope::testing::LogCapture;
using tallyscope::testing::settle;
using tallyscope::testing::wait;

Q_DECLARE_METATYPE(KeyValueStoreError::Kind)

// What stands where the preferences file belongs.
enum class Entry { directory, unreadableFile, namedPipe, oversizedFile };
// Needed so Entry can serve as a QTest data column in unusableEntryIsLeftAlone_data.
Q_DECLARE_METATYPE(Entry)

namespace {

// The plain category passes info messages. The quiet one is enabled only from warnings up, so an
// info trace through it is dropped.
Q_LOGGING_CATEGORY(lcProbe, "TracerProbe")
Q_LOGGING_CATEGORY(lcQuietProbe, "TracerProbeQuiet", QtWarningMsg)

class PostFrameProbe : public OrvPostFrameCallbackMixin<> {
public:
    // Raised by rebuild below; the post-frame case compares it before and after.
    int rebuilds = 0;
    int emptyStateChanges = 0;

    // Counts only calls with an empty function, then forwards every call to the mixin so its
    // handling is unchanged.
    void setState(const std::function<void()>& change) override {
        if (!change) {
            ++emptyStateChanges;
        }
        OrvPostFrameCallbackMixin::setState(change);
    }

protected:
    void rebuild() override { ++rebuilds; }
};

} // namespace

// Exposes the protected trace so a case can call it with a chosen category; the name that gets
// logged is that of run.
class TracerProbe : public OrvTracerMixin {
public:
    void run(const QLoggingCategory& logger) const { trace(logger); }
};

template <class T>
class TemplateTracerProbe;

// The compiler spells members of this specialisation with spaces in the name.
template <>
class TemplateTracerProbe<std::pair<int, int>> : public OrvTracerMixin {
public:
    void run(const QLoggingCategory& logger) const { trace(logger); }
};

class TestPreferences : public QObject {
    Q_OBJECT

private:
    // Replaced in each init, so no file carries over between cases. The old folder is removed when
    // its QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_folder;

    QString storePath() const { return m_folder->filePath("config/preferences.json"); }

    // An empty object when the file cannot be opened. Otherwise it is the parsed top-level object,
    // which is also empty when the bytes are no JSON object.
    QJsonObject fileContents() const {
        QFile file(storePath());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private slots:
    void init() {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        // Each OrvPreferences call in the case goes to this path, and nothing is created there
        // before the first write.
        KeyValueStoreRegistry::registerFileStore(storePath());
    }

    void cleanup() { KeyValueStoreRegistry::unregister(); }

    void defaultFileLivesInTheUserConfigFolder() {
        const QString configHome =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QCOMPARE(FileKeyValueStore::defaultFilePath(), configHome + "/tallyscope/preferences.json");
    }

    void emptyStoreGivesNothing() {
        QCOMPARE(wait(OrvPreferences::getString("theme.mode")), std::nullopt);
        QCOMPARE(wait(OrvPreferences::getBool("fixed.drawer.only.icons")), std::nullopt);
        // Reads alone do not create the file.
        QVERIFY(!QFile::exists(storePath()));
    }

    void valuesSurviveARestart() {
        wait(OrvPreferences::set("theme.mode", QStringLiteral("dark")));
        wait(OrvPreferences::set("fixed.drawer.only.icons", true));

        // A new store on the same file, as the next run of the program opens it.
        FileKeyValueStore nextRun(storePath());
        QCOMPARE(wait(nextRun.getString("theme.mode")), std::optional<QString>("dark"));
        QCOMPARE(wait(nextRun.getBool("fixed.drawer.only.icons")), std::optional<bool>(true));
        QCOMPARE(fileContents().value("theme.mode").toString(), QStringLiteral("dark"));
    }

    void answersArriveAfterTheCallerReturns() {
        wait(OrvPreferences::set("theme.mode", QStringLiteral("dark")));
        auto task = OrvPreferences::getString("theme.mode");
        // The task is not ready right after the call, even though the value is already on disk, so
        // the answer arrives later.
        QVERIFY(!task.isReady());
        QCOMPARE(wait(std::move(task)), std::optional<QString>("dark"));
    }

    void nothingIsCached() {
        FileKeyValueStore handle(storePath());
        wait(handle.setString("window.width", "800"));
        QCOMPARE(wait(handle.getString("window.width")), std::optional<QString>("800"));

        // Written behind the handle's back: the next read sees it.
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Replaces the contents without the handle's knowledge.
        file.write(R"({"window.width": "640"})");
        file.close();
        QCOMPARE(wait(handle.getString("window.width")), std::optional<QString>("640"));
    }

    void readOfTheOtherTypeFails_data() {
        // Each row stores one type under k and then reads it back as the other type.
        QTest::addColumn<bool>("storeText");
        QTest::newRow("boolean read as text") << false;
        QTest::newRow("text read as boolean") << true;
    }

    void readOfTheOtherTypeFails() {
        QFETCH(bool, storeText);
        if (storeText) {
            wait(OrvPreferences::set("k", QStringLiteral("true")));
        } else {
            wait(OrvPreferences::set("k", true));
        }
        try {
            if (storeText) {
                wait(OrvPreferences::getBool("k"));
            } else {
                wait(OrvPreferences::getString("k"));
            }
            QFAIL("the typed read succeeded");
        } catch (const KeyValueStoreError& e) {
            QCOMPARE(e.kind(), KeyValueStoreError::Kind::type);
            QCOMPARE(e.key(), QStringLiteral("k"));
        }
    }

    void otherTypesAreRefused_data() {
        // Only strings and booleans may be stored, and each row here is some other kind, including
        // an invalid QVariant.
        QTest::addColumn<QVariant>("value");
        QTest::newRow("integer") << QVariant(42);
        QTest::newRow("real") << QVariant(1.5);
        QTest::newRow("list") << QVariant(QStringList{"dark"});
        QTest::newRow("no value") << QVariant();
    }

    void otherTypesAreRefused() {
        QFETCH(QVariant, value);
        wait(OrvPreferences::set("theme.mode", QStringLiteral("dark")));
        {
            LogCapture capture;
            // The refused write does not throw. It logs one critical message and keeps the earlier
            // value, as the read after the block shows.
            wait(OrvPreferences::set("theme.mode", value));
            QCOMPARE(LogCapture::lines().size(), 1);
            QCOMPARE(LogCapture::lines().first().type, QtCriticalMsg);
            QCOMPARE(LogCapture::lines().first().category, QStringLiteral("OrvPreferences"));
            QCOMPARE(LogCapture::lines().first().message, QStringLiteral("Invalid Type"));
        }
        QCOMPARE(wait(OrvPreferences::getString("theme.mode")), std::optional<QString>("dark"));
    }

    void writeKeepsTheOtherKeys() {
        wait(OrvPreferences::set("a", QStringLiteral("1")));
        wait(OrvPreferences::set("b", true));
        wait(OrvPreferences::set("c", QStringLiteral("3")));
        // Rewriting b must keep a and c, so the file ends with three keys.
        wait(OrvPreferences::set("b", false));

        const QJsonObject contents = fileContents();
        QCOMPARE(contents.size(), 3);
        QCOMPARE(contents.value("a").toString(), QStringLiteral("1"));
        // toBool(true) makes a missing b read as true, so only a stored false passes.
        QCOMPARE(contents.value("b").toBool(true), false);
        QCOMPARE(contents.value("c").toString(), QStringLiteral("3"));
        // The replacement went through a temporary file that is gone again.
        QCOMPARE(QDir(QFileInfo(storePath()).path()).entryList(QDir::Files),
                 QStringList{"preferences.json"});
    }

    void failedWriteLeavesTheFileIntact() {
        wait(OrvPreferences::set("a", QStringLiteral("1")));
        wait(OrvPreferences::set("b", QStringLiteral("2")));
        {
            // While this object lives the write is expected to fail with EFBIG, as the message
            // check below requires.
            const testing::FileSizeLimit nearlyFullDisk(8);
            try {
                wait(OrvPreferences::set("b", QStringLiteral("changed")));
                QFAIL("the write succeeded on a full disk");
            } catch (const KeyValueStoreError& e) {
                QCOMPARE(e.kind(), KeyValueStoreError::Kind::io);
                QCOMPARE(e.key(), QStringLiteral("b"));
                // The system's reason, not "Unknown error".
                QVERIFY2(e.message().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))),
                         qPrintable(e.message()));
            }
        }
        // Both old values remain and no temporary file is left, so the failed write replaced
        // nothing.
        QCOMPARE(fileContents().value("a").toString(), QStringLiteral("1"));
        QCOMPARE(fileContents().value("b").toString(), QStringLiteral("2"));
        QCOMPARE(QDir(QFileInfo(storePath()).path()).entryList(QDir::Files),
                 QStringList{"preferences.json"});
    }

    void unreadableFileIsKeptAsideBeforeTheFirstWrite_data() {
        // Each row holds bytes that are not a JSON object: broken syntax, a control byte, invalid
        // UTF-8, a comment JSON does not allow, a cut-off file and a top-level array.
        QTest::addColumn<QByteArray>("damaged");
        QTest::newRow("not JSON") << QByteArray("{ not json");
        QTest::newRow("one bad byte")
            << QByteArray("{\"theme.mode\": \"dark\",\x01 \"window.width\": \"800\"}");
        QTest::newRow("invalid UTF-8 in a value") << QByteArray("{\"theme.mode\": \"d\xffrk\"}");
        QTest::newRow("trailing comment") << QByteArray("{\"theme.mode\": \"dark\"} // mine\n");
        QTest::newRow("truncated") << QByteArray("{\"theme.mode\": \"dark\", \"window.wi");
        QTest::newRow("no object") << QByteArray("[\"dark\"]");
    }

    void unreadableFileIsKeptAsideBeforeTheFirstWrite() {
        QFETCH(QByteArray, damaged);
        // Registering the store made no folder, so it is created here before the damaged bytes go
        // in.
        QVERIFY(QDir().mkpath(QFileInfo(storePath()).path()));
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();

        {
            // Reading counts it as empty and leaves it alone.
            LogCapture capture("FileKeyValueStore");
            QCOMPARE(wait(OrvPreferences::getString("theme.mode")), std::nullopt);
            QCOMPARE(LogCapture::lines().size(), 1);
            QCOMPARE(LogCapture::lines().first().type, QtCriticalMsg);
            QVERIFY(LogCapture::lines().first().message.contains(storePath()));
        }
        QFile unchanged(storePath());
        QVERIFY(unchanged.open(QIODevice::ReadOnly));
        // The read logs once and leaves every byte of the damaged file as it was.
        QCOMPARE(unchanged.readAll(), damaged);

        QStringList logged;
        {
            LogCapture capture("FileKeyValueStore");
            // The first write moves the damaged file aside under a new name and logs one warning
            // naming where it went. The second write logs nothing more.
            wait(OrvPreferences::set("theme.mode", QStringLiteral("light")));
            wait(OrvPreferences::set("fixed.drawer.only.icons", true));
            logged = LogCapture::messages();
            QCOMPARE(LogCapture::lines().size(), 1);
            QCOMPARE(LogCapture::lines().first().type, QtWarningMsg);
        }
        const QDir folder = QFileInfo(storePath()).dir();
        const QStringList kept = folder.entryList({"preferences.json.unreadable-*"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        // The kept name is the file name, then .unreadable-, then eight digits, T, six digits, a
        // dot, three digits and Z.
        QVERIFY2(QRegularExpression("^preferences\\.json\\.unreadable-\\d{8}T\\d{6}\\.\\d{3}Z$")
                     .match(kept.first())
                     .hasMatch(),
                 qPrintable(kept.first()));
        QVERIFY2(logged.first().contains(folder.filePath(kept.first())),
                 qPrintable(logged.first()));
        QFile aside(folder.filePath(kept.first()));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged);
        // The new file holds only the two keys written; none of the damaged contents was carried
        // over.
        QCOMPARE(fileContents(),
                 QJsonObject({{"theme.mode", "light"}, {"fixed.drawer.only.icons", true}}));
    }

    void unusableEntryIsLeftAlone_data() {
        // Each row gives the entry placed at the file's path and the reason the log and the error
        // must end with; 2097152 bytes is 2 MiB and 1048576 bytes is 1 MiB.
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QString>("reason");
        QTest::newRow("directory") << Entry::directory << "it is a directory, not a file";
        QTest::newRow("file without read permission")
            << Entry::unreadableFile
            << "it cannot be read: " + QString::fromLocal8Bit(std::strerror(EACCES));
        QTest::newRow("named pipe") << Entry::namedPipe << "it is not a regular file";
        QTest::newRow("file of 2 MiB")
            << Entry::oversizedFile
            << "it holds 2097152 bytes, more than the 1048576 preferences may take";
    }

    // An entry that cannot serve as the file reads as empty, is logged once however often it
    // is read, and is never opened (a pipe would block) nor written over: writes fail.
    void unusableEntryIsLeftAlone() {
        QFETCH(Entry, entry);
        QFETCH(QString, reason);
        const QString path = storePath();
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QByteArray bytes = "{\"theme.mode\": \"dark\"}";
        switch (entry) {
        case Entry::directory:
            QVERIFY(QDir().mkpath(path + "/inside"));
            break;
        case Entry::namedPipe:
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        case Entry::oversizedFile:
            // The text around the padding is 37 bytes: 35 before it and 2 after. So the file is
            // exactly 2 * 1024 * 1024 = 2097152 bytes, the number the reason states.
            bytes = "{\"theme.mode\": \"dark\", \"padding\": \"" +
                    QByteArray(2 * 1024 * 1024 - 37, 'p') + "\"}";
            // The oversized case then writes its bytes through the same code as the unreadable
            // file.
            Q_FALLTHROUGH();
        case Entry::unreadableFile: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            break;
        }
        }
        if (entry == Entry::unreadableFile) {
            // Mode 0 removes every permission. It is set after writing so that the bytes are in
            // place.
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);
        }
        // The way to the entry stays open, so only the entry itself may be closed to the user.
        for (const QString& folder : {m_folder->path(), QFileInfo(path).path()}) {
            // Adds read and search for group and others to both the temporary folder and the
            // config folder.
            QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        }
        struct stat before {};
        // Records type, inode and modification time before the store sees the entry, to show
        // afterwards that nothing replaced or touched it.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &before), 0);

        QStringList logged;
        std::optional<KeyValueStoreError> refused;
        {
            const testing::UnprivilegedFiles asAUser;
            LogCapture capture("FileKeyValueStore");
            // Three reads give nothing, yet the log below holds a single line, so the problem is
            // reported once however often the entry is read.
            QCOMPARE(wait(OrvPreferences::getString("theme.mode")), std::nullopt);
            QCOMPARE(wait(OrvPreferences::getBool("fixed.drawer.only.icons")), std::nullopt);
            QCOMPARE(wait(OrvPreferences::getString("window.width")), std::nullopt);
            // The write is expected to throw. If it does not, refused stays empty and
            // QVERIFY(refused) fails.
            try {
                wait(OrvPreferences::set("theme.mode", QStringLiteral("light")));
            } catch (const KeyValueStoreError& error) {
                refused = error;
            }
            logged = LogCapture::messages();
            QCOMPARE(LogCapture::lines().size(), 1);
            QCOMPARE(LogCapture::lines().first().type, QtCriticalMsg);
        }
        QCOMPARE(logged.first(),
                 QStringLiteral("Not using the preferences file %1, which is left as it is: %2")
                     .arg(path, reason));
        QVERIFY(refused);
        QCOMPARE(refused->kind(), KeyValueStoreError::Kind::io);
        QVERIFY2(refused->message().endsWith(reason), qPrintable(refused->message()));

        struct stat after {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &after), 0);
        // The same mode, the same inode and the same nanoseconds of modification time show the
        // entry was neither replaced nor written.
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        // Listing hidden and system entries as well shows no temporary or kept-aside file beside
        // it.
        QCOMPARE(
            QDir(QFileInfo(path).path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList{"preferences.json"});
        if (entry == Entry::oversizedFile || entry == Entry::unreadableFile) {
            // Gives the owner read and write back so the original bytes can be compared.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll() == bytes);
        }
    }

    void withoutARegisteredStoreEveryOperationFails_data() {
        // The switch below numbers the operations: 0 is set, 1 is getBool, 2 is getString.
        QTest::addColumn<int>("operation");
        QTest::newRow("set") << 0;
        QTest::newRow("getBool") << 1;
        QTest::newRow("getString") << 2;
    }

    void withoutARegisteredStoreEveryOperationFails() {
        QFETCH(int, operation);
        // With no store registered, each operation must throw with kind state and the key it was
        // given.
        KeyValueStoreRegistry::unregister();
        try {
            switch (operation) {
            case 0:
                wait(OrvPreferences::set("theme.mode", QStringLiteral("dark")));
                break;
            case 1:
                wait(OrvPreferences::getBool("theme.mode"));
                break;
            default:
                wait(OrvPreferences::getString("theme.mode"));
            }
            QFAIL("the operation succeeded without a store");
        } catch (const KeyValueStoreError& e) {
            QCOMPARE(e.kind(), KeyValueStoreError::Kind::state);
            QCOMPARE(e.key(), QStringLiteral("theme.mode"));
        }
    }

    void contextOfApp_data() {
        // Only the second line counts. The rows expect it to be trimmed and split at single
        // spaces, with the part before the last one taken as the caller. So a double space yields
        // an empty name, and an empty trace, a single line or a line of one part yields <unknown>.
        QTest::addColumn<QString>("stackTrace");
        QTest::addColumn<QString>("caller");
        QTest::newRow("empty") << ""
                               << "<unknown>";
        QTest::newRow("one line")
            << "#0      OrvTracerMixin.trace (frame/tracing/orv_tracer_mixin.cpp:21)"
            << "<unknown>";
        QTest::newRow("host frames")
            << "#0      OrvTracerMixin.trace (frame/tracing/orv_tracer_mixin.cpp:21)\n"
               "#1      OrvLocaleModel._ON_LocaleFound (frame/models/orv_locale_model.cpp:88)\n"
               "#2      main (app/main.cpp:12)"
            << "OrvLocaleModel._ON_LocaleFound";
        QTest::newRow("padded second line") << "x\n   a b c   \n"
                                            << "b";
        QTest::newRow("second line of one part") << "x\nsingle"
                                                 << "<unknown>";
        QTest::newRow("double space before the location") << "x\n#1 name  (loc)"
                                                          << "";
    }

    void contextOfApp() {
        QFETCH(QString, stackTrace);
        QFETCH(QString, caller);
        QCOMPARE(OrvTracerMixin::_contextOfApp(stackTrace), caller);
    }

    void operationName_data() {
        // The rows expect the return type, the parameter list, a trailing const, a trailing
        // ::<lambda()> and the tallyscope:: prefix to be dropped. Another namespace, such as
        // other::, stays.
        QTest::addColumn<QString>("functionName");
        QTest::addColumn<QString>("name");
        QTest::newRow("coroutine member")
            << "QCoro::Task<void> tallyscope::OrvLocaleModel::ON_LocaleFound(QString)"
            << "OrvLocaleModel::ON_LocaleFound";
        QTest::newRow("lambda inside") << "tallyscope::OrvLocaleModel::initLocale()::<lambda()>"
                                       << "OrvLocaleModel::initLocale";
        QTest::newRow("template return type") << "std::function<void(int)> tallyscope::make(int)"
                                              << "make";
        QTest::newRow("other namespace") << "int other::run() const"
                                         << "other::run";
        QTest::newRow("free") << "int main()"
                              << "main";
    }

    void operationName() {
        QFETCH(QString, functionName);
        QFETCH(QString, name);
        QCOMPARE(OrvTracerMixin::operationName(functionName.toUtf8().constData()), name);
    }

    void traceLogsTheCallingOperation() {
        LogCapture capture;
        // Only the first call logs, because the quiet category drops info messages.
        TracerProbe().run(lcProbe());
        TracerProbe().run(lcQuietProbe());
        QCOMPARE(LogCapture::lines().size(), 1);
        QCOMPARE(LogCapture::lines().first().type, QtInfoMsg);
        QCOMPARE(LogCapture::lines().first().category, QStringLiteral("TracerProbe"));
        // The message is the operation name of trace's caller, which here is run together with its
        // class.
        QCOMPARE(LogCapture::lines().first().message, QStringLiteral("TracerProbe::run"));

        TemplateTracerProbe<std::pair<int, int>>().run(lcProbe());
        QCOMPARE(LogCapture::lines().size(), 2);
        QCOMPARE(LogCapture::lines().last().message,
                 QStringLiteral("TemplateTracerProbe<std::pair<int, int> >::run"));
    }

    void navigatorKeyYieldsTheNavigatorWhileItExists() {
        // No widget is attached when the case starts.
        QCOMPARE(navigatorKey().currentContext(), nullptr);
        auto navigator = std::make_unique<QWidget>();
        QWidget other;
        navigatorKey().attach(navigator.get());
        QCOMPARE(navigatorKey().currentContext(), navigator.get());
        // Detaching a widget other than the attached one changes nothing.
        navigatorKey().detach(&other);
        QCOMPARE(navigatorKey().currentContext(), navigator.get());
        navigator.reset();
        // Once the attached widget is deleted, the key gives null without any explicit detach.
        QCOMPARE(navigatorKey().currentContext(), nullptr);
        // Each call returns the same key object.
        QCOMPARE(&navigatorKey(), &navigatorKey());
    }

    void postFrameCallbackRunsWhileInTheTree_data() {
        // In the rows, 0 keeps the probe in the tree, 1 deactivates it and 2 deletes it before any
        // frame.
        QTest::addColumn<int>("leave");
        QTest::newRow("stays") << 0;
        QTest::newRow("deactivated") << 1;
        QTest::newRow("deleted") << 2;
    }

    void postFrameCallbackRunsWhileInTheTree() {
        QFETCH(int, leave);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* probe = new PostFrameProbe;
        auto* witness = new QLabel("w");
        layout->addWidget(probe);
        layout->addWidget(witness);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        // Rebuilds caused by showing the window are counted before the callback is posted.
        const int rebuildsBefore = probe->rebuilds;

        int calls = 0;
        int witnessed = 0;
        // Tracks whether the probe still exists; in the deleted row it becomes null and is not
        // read.
        QPointer<PostFrameProbe> guard(probe);
        probe->postFrameCallback([&] { ++calls; });
        // A callback on the witness label shows when a frame has passed, since the probe may be
        // gone or inactive by then.
        OrvFrameCallbacks::addPostFrameCallback(witness, [&] { ++witnessed; });
        if (leave == 1) {
            OrvComponent::deactivateTree(probe);
        } else if (leave == 2) {
            delete probe;
        }
        settle();
        // Settling without a repaint leaves the probe's callback uncalled in every row.
        QCOMPARE(calls, 0);
        window.update();
        // A forced repaint, waited on until the witness runs, marks a frame; the probe's callback
        // must have run by then only in the row that stays in the tree.
        QTRY_COMPARE(witnessed, 1);
        settle();
        QCOMPARE(calls, leave == 0 ? 1 : 0);
        if (leave == 0) {
            // The empty state change marks the component for one more build.
            QCOMPARE(probe->rebuilds, rebuildsBefore + 1);
            QCOMPARE(probe->emptyStateChanges, 1);
        } else if (leave == 1) {
            // Out of the tree the empty change still arrives, and builds nothing.
            QCOMPARE(guard->rebuilds, rebuildsBefore);
            QCOMPARE(guard->emptyStateChanges, 1);
        }
    }
};

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
