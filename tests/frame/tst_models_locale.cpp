/*
 * Tests OrvLocaleModel, which settles on one of two offered locales (nl_NL, en_US) using a stored
 * "userlocale" cookie and a system locale source. A fake IApplication is supplied through an
 * OrvProvider on the root navigator, so the model reaches it through navigatorKey; detaching the
 * navigator takes the service away. Cases check the chosen locale, the static default and
 * QLocale(), info traces when enabled, and the count and timing of listener notifications. They
 * also check that a model destroyed or disposed mid-way is left alone, plus the static locale list
 * and name normalisation.
 */
#include "frame/models/i_application.h"
#include "frame/models/orv_locale_model.h"
#include "frame/navigation/orv_navigator_key.h"
#include "state/orv_provider.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "support/task_waiting.h"

#include <QCoro/QCoroTimer>
#include <QHash>
#include <QtTest>

#include <chrono>
#include <stdexcept>

using namespace tallyscope;
using tallyscope::testing::LogCapture;
using tallyscope::testing::LogLine;
using tallyscope::testing::settle;
using tallyscope::testing::wait;

namespace {

// Keeps cookies in a hash. failing makes getCookie throw, and setCookie only stores.
class FakeApplication : public IApplication {
public:
    QHash<QString, QString> cookies;
    bool failing = false;

    QCoro::Task<QString> getCookie(QString name) override {
        if (failing) {
            // Thrown inside the coroutine, so the failure reaches whoever awaits the task.
            throw std::runtime_error("store not available");
        }
        co_return cookies.value(name);
    }
    QCoro::Task<> setCookie(QString name, QString value) override {
        cookies.insert(name, value);
        co_return;
    }
};

// Wraps a fixed name as the model's system locale source; an empty name acts as a platform that
// cannot say.
OrvLocaleModel::SystemLocaleSource systemLocale(QString name) {
    return [name]() -> QCoro::Task<QString> { co_return name; };
}

// The model's traces at info level, shown while this lives as QT_LOGGING_RULES would ask.
struct TracesShown {
    // Filter rules are process-wide; an empty rule string in the destructor puts filtering back to
    // its defaults.
    TracesShown() { QLoggingCategory::setFilterRules(QStringLiteral("OrvLocaleModel.info=true")); }
    ~TracesShown() { QLoggingCategory::setFilterRules(QString()); }
    TracesShown(const TracesShown&) = delete;
    TracesShown& operator=(const TracesShown&) = delete;
};

} // namespace

class TestModelsLocale : public QObject {
    Q_OBJECT

private:
    FakeApplication m_application;
    // autoDispose is false because the application is a member of the test rather than something
    // the provider made.
    std::unique_ptr<OrvProvider<IApplication>> m_root;
    QWidget* m_navigator = nullptr;

    // The root navigator below the application service, as the root frame places it.
    void attachNavigator() {
        m_navigator = new QWidget;
        m_root = std::make_unique<OrvProvider<IApplication>>(
            OrvProvider<IApplication>::Options{
                .create = [this](QWidget*) -> OrvHeld<IApplication> { return &m_application; },
                .onCreated = {},
                .autoDispose = false},
            m_navigator);
        // Mounting the tree and attaching the navigator key are what let the model find the
        // application service.
        OrvComponent::mountTree(m_root.get());
        navigatorKey().attach(m_navigator);
    }

private slots:
    void init() {
        // Clears the static locale setting so defaultLocale() from one test does not leak into the
        // next.
        OrvLocaleModel::resetLocaleSetting();
        // Clears cookies and the failing switch from the previous test.
        m_application = FakeApplication();
        attachNavigator();
    }

    void cleanup() {
        // The navigator is detached before the provider is reset, so the key never points at a
        // torn-down tree.
        navigatorKey().detach(m_navigator);
        m_root.reset();
        m_navigator = nullptr;
    }

    void initLocaleSettlesOnAnOfferedLocale_data() {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("userLocale");
        QTest::addColumn<QString>("locale");
        // A hyphen is read as an underscore and a script part is dropped. An empty system name
        // gives en_US, and other languages or English countries give nl_NL. An offered cookie
        // value overrides the system, while an unoffered one gives nl_NL.
        QTest::newRow("system en_US") << "en_US"
                                      << ""
                                      << "en_US";
        QTest::newRow("system en-US") << "en-US"
                                      << ""
                                      << "en_US";
        QTest::newRow("system en_GB") << "en_GB"
                                      << ""
                                      << "nl_NL";
        QTest::newRow("system de_DE") << "de_DE"
                                      << ""
                                      << "nl_NL";
        QTest::newRow("system nl_BE") << "nl_BE"
                                      << ""
                                      << "nl_NL";
        QTest::newRow("system en_US with script") << "en_Latn_US"
                                                  << ""
                                                  << "en_US";
        QTest::newRow("platform cannot say") << ""
                                             << ""
                                             << "en_US";
        QTest::newRow("userlocale en_US wins") << "de_DE"
                                               << "en_US"
                                               << "en_US";
        QTest::newRow("userlocale nl_NL wins") << "en_US"
                                               << "nl_NL"
                                               << "nl_NL";
        QTest::newRow("userlocale fr_FR") << "en_US"
                                          << "fr_FR"
                                          << "nl_NL";
    }

    void initLocaleSettlesOnAnOfferedLocale() {
        QFETCH(QString, system);
        QFETCH(QString, userLocale);
        QFETCH(QString, locale);
        if (!userLocale.isEmpty()) {
            m_application.cookies.insert("userlocale", userLocale);
        }
        OrvLocaleModel model(systemLocale(system));
        wait(model.initLocale());
        QCOMPARE(model.locale(), locale);
        // initLocale also records the static default locale and sets the QLocale default.
        QCOMPARE(OrvLocaleModel::defaultLocale(), std::optional<QString>(locale));
        QCOMPARE(QLocale().name(), locale);
    }

    void initLocaleWithoutTheApplicationServiceFallsBackToDutch() {
        // With the navigator detached, the service cannot be reached, and an en_US system still
        // ends as nl_NL.
        navigatorKey().detach(m_navigator);
        OrvLocaleModel model(systemLocale("en_US"));
        wait(model.initLocale());
        QCOMPARE(model.locale(), QStringLiteral("nl_NL"));
    }

    void initLocaleFailuresFallBackToDutch_data() {
        QTest::addColumn<bool>("platformFails");
        QTest::addColumn<QStringList>("log");
        // When the platform throws, its exception text follows "initlocale". When reading the
        // cookie fails, "NO COOKIE" is logged even though the system gave en_US.
        QTest::newRow("platform fails") << true << QStringList{"initlocale", "locale service down"};
        QTest::newRow("reading userlocale fails")
            << false
            << QStringList{"initlocale", "OrvLocaleModel::ON_LocaleFound", "NO COOKIE",
                           "Locale:  en_US"};
    }

    void initLocaleFailuresFallBackToDutch() {
        QFETCH(bool, platformFails);
        QFETCH(QStringList, log);
        // Exactly one of the two sources fails in each row.
        m_application.failing = !platformFails;
        OrvLocaleModel model([platformFails]() -> QCoro::Task<QString> {
            if (platformFails) {
                throw std::runtime_error("locale service down");
            }
            co_return QStringLiteral("en_US");
        });
        int notified = 0;
        model.addListener([&] { ++notified; });
        {
            // Info traces are switched on only for this block, while the messages are captured.
            const TracesShown shown;
            LogCapture capture("OrvLocaleModel");
            wait(model.initLocale());
            QCOMPARE(LogCapture::messages(), log);
        }
        settle();
        // Both failures end on nl_NL.
        QCOMPARE(model.locale(), QStringLiteral("nl_NL"));
        // Set directly, without the locale write: only the closing notification.
        QCOMPARE(notified, 1);
        if (!platformFails) {
            // In the cookie row, the third line, "NO COOKIE", is logged as critical, while the
            // rest are info.
            QCOMPARE(LogCapture::lines().at(2).type, QtCriticalMsg);
        }
    }

    // Nobody asked for the traces: a start that goes well writes nothing.
    void initLocaleIsQuietUnlessAskedFor() {
        // No TracesShown here, so the info-level traces are filtered out and nothing is captured.
        OrvLocaleModel model(systemLocale("en_US"));
        LogCapture capture("OrvLocaleModel");
        wait(model.initLocale());
        QCOMPARE(model.locale(), QStringLiteral("en_US"));
        QCOMPARE(LogCapture::messages(), QStringList());
    }

    void initLocaleLogsAndNotifies() {
        OrvLocaleModel model(systemLocale("en_US"));
        int notified = 0;
        model.addListener([&] { ++notified; });
        {
            const TracesShown shown;
            LogCapture capture("OrvLocaleModel");
            wait(model.initLocale());
            QCOMPARE(
                LogCapture::messages(),
                (QStringList{"initlocale", "OrvLocaleModel::ON_LocaleFound", "Locale:  en_US"}));
            for (const LogLine& line : LogCapture::lines()) {
                QCOMPARE(line.type, QtInfoMsg);
            }
        }
        // The locale write notifies at once and after its messages; initLocale once at its end.
        QCOMPARE(notified, 2);
        settle();
        QCOMPARE(notified, 3);
    }

    void writingTheLocaleNotifiesTwiceOnChange_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("immediately");
        QTest::addColumn<int>("afterwards");
        // Changing to the other offered locale notifies once at once and once after events.
        // Writing the current locale, or an unoffered one that resolves to the current nl_NL,
        // notifies not at all.
        QTest::newRow("other offered locale") << "en_US"
                                              << "en_US" << 1 << 2;
        QTest::newRow("current locale") << "nl_NL"
                                        << "nl_NL" << 0 << 0;
        QTest::newRow("not offered, becomes current") << "fr_FR"
                                                      << "nl_NL" << 0 << 0;
    }

    void writingTheLocaleNotifiesTwiceOnChange() {
        QFETCH(QString, written);
        QFETCH(QString, locale);
        QFETCH(int, immediately);
        QFETCH(int, afterwards);
        // A de_DE system settles on nl_NL, the starting point for every row.
        OrvLocaleModel model(systemLocale("de_DE"));
        wait(model.initLocale());
        settle();
        QCOMPARE(model.locale(), QStringLiteral("nl_NL"));

        int notified = 0;
        model.addListener([&] { ++notified; });
        model.setLocale(written);
        QCOMPARE(notified, immediately);
        settle();
        QCOMPARE(notified, afterwards);
        QCOMPARE(model.locale(), locale);
        QCOMPARE(QLocale().name(), locale);
    }

    void secondNotificationSkipsAModelThatIsGone_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("disposed") << false;
        QTest::newRow("deleted") << true;
    }

    // After setLocale, the immediate notification has happened. The deferred one must skip the
    // model whether it was disposed or destroyed, leaving the count at 1.
    void secondNotificationSkipsAModelThatIsGone() {
        QFETCH(bool, deleted);
        auto model = std::make_unique<OrvLocaleModel>(systemLocale("de_DE"));
        wait(model->initLocale());
        settle();
        int notified = 0;
        model->addListener([&] { ++notified; });
        model->setLocale("en_US");
        if (deleted) {
            model.reset();
        } else {
            model->dispose();
        }
        settle();
        QCOMPARE(notified, 1);
    }

    void initLocaleFinishingAfterTheModelIsGoneDoesNothing() {
        auto model = std::make_unique<OrvLocaleModel>([]() -> QCoro::Task<QString> {
            // The sleep makes the system source really suspend, so initLocale is still pending
            // when the model is destroyed.
            QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(1));
            co_await pause;
            co_return QStringLiteral("en_US");
        });
        auto settling = model->initLocale();
        QVERIFY(!settling.isReady());
        model.reset();
        wait(std::move(settling));
        // A run finishing after the model is gone must leave the default locale unset.
        QCOMPARE(OrvLocaleModel::defaultLocale(), std::nullopt);
    }

    void namesOfTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QLocale>("localeObject");
        QTest::addColumn<QString>("displayName");
        QTest::newRow("Dutch") << "nl_NL"
                               << "nl"
                               << "NL" << QLocale(QLocale::Dutch, QLocale::Netherlands)
                               << "Nederlands";
        QTest::newRow("English") << "en_US"
                                 << "en"
                                 << "US" << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << "English";
    }

    void namesOfTheLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QLocale, localeObject);
        QFETCH(QString, displayName);
        OrvLocaleModel model(systemLocale("de_DE"));
        wait(model.initLocale());
        // The "any" display text is not kept: localeInfo() reports the offered locale's own
        // display name.
        model.setLocaleInfo(OrvLocaleInfo("any", locale));
        QCOMPARE(model.locale(), locale);
        QCOMPARE(model.language(), language);
        QCOMPARE(model.country(), country);
        QCOMPARE(model.localeObject(), localeObject);
        QCOMPARE(model.localeInfo().displayName(), displayName);
        QCOMPARE(model.localeInfo().localeName(), locale);
    }

    void offeredLocalesListDutchFirst() {
        // Exactly two offered locales, Dutch first, in the same order as supportedLocales().
        const QList<OrvLocaleInfo> locales = OrvLocaleModel::locales();
        QCOMPARE(locales.size(), 2);
        QCOMPARE(locales.at(0), OrvLocaleInfo("Nederlands", "nl_NL"));
        QCOMPARE(locales.at(1), OrvLocaleInfo("English", "en_US"));
        QCOMPARE(OrvLocaleModel::supportedLocales(),
                 (QList<QLocale>{QLocale(QLocale::Dutch, QLocale::Netherlands),
                                 QLocale(QLocale::English, QLocale::UnitedStates)}));
    }

    // Per the rows, names longer than five characters keep their first two and last two characters
    // around an underscore ("zh_Hans_CN" to "zh_CN", "abcdef" to "ab_ef"). Five characters or
    // fewer stay as given.
    void normalizeLocale_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("language and country") << "de_DE"
                                              << "de_DE";
        QTest::newRow("with script") << "zh_Hans_CN"
                                     << "zh_CN";
        QTest::newRow("six characters") << "abcdef"
                                        << "ab_ef";
        QTest::newRow("language only") << "en"
                                       << "en";
        QTest::newRow("empty") << ""
                               << "";
    }

    void normalizeLocale() {
        QFETCH(QString, name);
        QFETCH(QString, normalized);
        QCOMPARE(OrvLocaleModel::_normalizeLocale(name), normalized);
    }
};

QTEST_MAIN(TestModelsLocale)
#include "tst_models_locale.moc"
