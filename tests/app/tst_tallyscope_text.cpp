/*
 * Checks the localized text layer with Qt Test data-driven cases: each _data slot fills a table of
 * rows, and the matching slot fetches one row at a time and compares. Translated strings are
 * looked up per locale through lookupOrvTallyscopeText and read through a TextKey callable, so
 * plain getters and methods taking arguments share one table. Fixed texts are compared as
 * constants, and locale lookup is checked to resolve by language alone. Unsupported locales must
 * throw UnsupportedLocaleError naming the locale in its current code. The delegate is exercised
 * both on its own and through an OrvProvider of OrvLocalizations attached to a widget.
 */
#include "frame/l10n/orv_localizations.h"
#include "frame/l10n/unsupported_locale_error.h"
#include "l10n/fixed_texts.h"
#include "l10n/orv_tallyscope_text.h"
#include "l10n/orv_tallyscope_text_delegate.h"
#include "state/orv_provider.h"

#include <QtTest>

#include <functional>

using namespace tallyscope;

using TextKey = std::function<QString(const OrvTallyscopeText&)>;
// Registers TextKey with Qt's meta-type system so it can be stored in a QTest data column and read
// back with QFETCH.
Q_DECLARE_METATYPE(TextKey)

class TestTallyscopeText : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a text accessor with its expected English and Dutch results; accessors that
    // take arguments are wrapped in lambdas with fixed inputs so they fit the same TextKey column.
    void translatedTexts_data() {
        QTest::addColumn<TextKey>("key");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("dutch");
        QTest::newRow("allUsers") << TextKey(&OrvTallyscopeText::allUsers) << "All Users"
                                  << "Alle gebruikers";
        QTest::newRow("monthlyActivity")
            << TextKey(&OrvTallyscopeText::monthlyActivity) << "Monthly activity"
            << "Maandelijkse activiteit";
        QTest::newRow("dailyActivity")
            << TextKey(&OrvTallyscopeText::dailyActivity) << "Daily activity"
            << "Dagelijkse activiteit";
        QTest::newRow("totalRuns") << TextKey(&OrvTallyscopeText::totalRuns) << "Total Runs"
                                   << "Totaal aantal runs";
        QTest::newRow("noData") << TextKey(&OrvTallyscopeText::noData) << "No data"
                                << "Geen gegevens";
        QTest::newRow("searchUsers") << TextKey(&OrvTallyscopeText::searchUsers) << "Search users"
                                     << "Gebruikers zoeken";
        QTest::newRow("noUsersFound")
            << TextKey(&OrvTallyscopeText::noUsersFound) << "No users found"
            << "Geen gebruikers gevonden";
        QTest::newRow("usersFound")
            << TextKey([](const OrvTallyscopeText& t) { return t.usersFound(3, 1200); })
            << "3 of 1200 users"
            << "3 van 1200 gebruikers";
        // The count 12345 must show as 12,345 in English and 12.345 in Dutch even though the
        // default locale is Dutch for both lookups, so grouping follows the language of the
        // looked-up texts.
        QTest::newRow("runsAndShare")
            << TextKey([](const OrvTallyscopeText& t) { return t.runsAndShare(12345, "<1%"); })
            << "12,345 runs \u00B7 <1%"
            << "12.345 keer \u00B7 <1%";
        // A count of one takes the singular "run" in English, while Dutch uses "keer" for one and
        // for many.
        QTest::newRow("runsAndShare of one run")
            << TextKey([](const OrvTallyscopeText& t) { return t.runsAndShare(1, "50%"); })
            << "1 run \u00B7 50%"
            << "1 keer \u00B7 50%";
        QTest::newRow("sortByRuns") << TextKey(&OrvTallyscopeText::sortByRuns) << "By runs"
                                    << "Op runs";
        QTest::newRow("sortByName") << TextKey(&OrvTallyscopeText::sortByName) << "By name"
                                    << "Op naam";
        // The reload and failure messages expect the same English string for both languages, and
        // the record count 1234567 appears without any grouping separator.
        QTest::newRow("reloadedYears") << TextKey([](const OrvTallyscopeText& t) {
            return t.reloadedYears({2024, 2025}, 1234567);
        }) << "Reloaded years: 2024, 2025 (1234567 records)"
                                       << "Reloaded years: 2024, 2025 (1234567 records)";
        // A single year is listed without a separator, and a record count of zero still prints as
        // 0.
        QTest::newRow("reloadedYears of one year")
            << TextKey([](const OrvTallyscopeText& t) { return t.reloadedYears({2026}, 0); })
            << "Reloaded years: 2026 (0 records)"
            << "Reloaded years: 2026 (0 records)";
        QTest::newRow("failedToReloadData")
            << TextKey([](const OrvTallyscopeText& t) { return t.failedToReloadData("timeout"); })
            << "Failed to reload data: timeout"
            << "Failed to reload data: timeout";
        QTest::newRow("failedToClearCache")
            << TextKey([](const OrvTallyscopeText& t) { return t.failedToClearCache("denied"); })
            << "Failed to clear cache: denied"
            << "Failed to clear cache: denied";
    }

    void translatedTexts() {
        QFETCH(TextKey, key);
        QFETCH(QString, english);
        QFETCH(QString, dutch);
        // Counts are plain digits whatever the formatting locale says.
        QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
        // lookupOrvTallyscopeText returns a pointer, which is dereferenced and handed to the row's
        // accessor; the English lookup runs under the Dutch default set above.
        QCOMPARE(key(*lookupOrvTallyscopeText(QLocale("en_US"))), english);
        QCOMPARE(key(*lookupOrvTallyscopeText(QLocale("nl_NL"))), dutch);
    }

    // These texts are not translated: each row pins a fixedText constant to its exact string, and
    // non-ASCII characters are built from QChar code points.
    void fixedTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("appTitle") << fixedText::appTitle << "Orv - tallyscope";
        QTest::newRow("titleSeparator") << fixedText::titleSeparator << " - ";
        QTest::newRow("appsTitle") << fixedText::appsTitle << "Apps";
        QTest::newRow("osTitle") << fixedText::osTitle << "OS";
        QTest::newRow("reloadTooltip")
            << fixedText::reloadTooltip << "Reload missing years + current year from server";
        QTest::newRow("clearCacheTooltip") << fixedText::clearCacheTooltip << "Clear disk cache";
        QTest::newRow("cacheCleared") << fixedText::cacheCleared << "Cache cleared";
        QTest::newRow("loadingData")
            << fixedText::loadingData << QStringLiteral("Loading data") + QChar(0x2026);
        QTest::newRow("retry") << fixedText::retry << "Retry";
        QTest::newRow("fileError") << fixedText::fileError << "error";
        QTest::newRow("fileDone") << fixedText::fileDone << QString(QChar(0x2713));
        QTest::newRow("fileFailed") << fixedText::fileFailed << QString(QChar(0x2717));
        QTest::newRow("percentSuffix") << fixedText::percentSuffix << "%";
        QTest::newRow("loadErrorSeparator") << fixedText::loadErrorSeparator << ": ";
        QTest::newRow("thousandsSuffix") << fixedText::thousandsSuffix << "k";
        QTest::newRow("ellipsis") << fixedText::ellipsis << QString(QChar(0x2026));
    }

    void fixedTexts() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // Region and separator style are dropped: underscore and hyphen forms, and a bare language
    // code, all resolve to texts whose localeName is the language only.
    void lookupByLanguage_data() {
        QTest::addColumn<QString>("localeName");
        QTest::addColumn<QString>("language");
        QTest::newRow("en_US") << "en_US"
                               << "en";
        QTest::newRow("en_GB") << "en_GB"
                               << "en";
        QTest::newRow("en-AU") << "en-AU"
                               << "en";
        QTest::newRow("en") << "en"
                            << "en";
        QTest::newRow("nl_NL") << "nl_NL"
                               << "nl";
        QTest::newRow("nl_BE") << "nl_BE"
                               << "nl";
    }

    void lookupByLanguage() {
        QFETCH(QString, localeName);
        QFETCH(QString, language);
        QCOMPARE(lookupOrvTallyscopeText(localeName)->localeName(), language);
    }

    // Each row maps the name given to the lookup to the name the error must report: legacy
    // language codes come back under their current code, and a name that is already current comes
    // back unchanged.
    void unsupportedLocalesAreNamedWithTheirCurrentCode_data() {
        QTest::addColumn<QString>("localeName");
        QTest::addColumn<QString>("named");
        QTest::newRow("fr_FR") << "fr_FR"
                               << "fr_FR";
        QTest::newRow("iw_IL") << "iw_IL"
                               << "he_IL";
        QTest::newRow("in") << "in"
                            << "id";
        QTest::newRow("ji") << "ji"
                            << "yi";
        QTest::newRow("jw_ID") << "jw_ID"
                               << "jv_ID";
        QTest::newRow("mo") << "mo"
                            << "ro";
        QTest::newRow("no_NO") << "no_NO"
                               << "nb_NO";
        QTest::newRow("tl_PH") << "tl_PH"
                               << "fil_PH";
        QTest::newRow("sh") << "sh"
                            << "sr";
        // Takes the name from QLocale itself, so the reported name keeps the region in the same
        // underscore form that QLocale::name produces.
        QTest::newRow("German by QLocale") << QLocale("de_DE").name() << "de_DE";
    }

    void unsupportedLocalesAreNamedWithTheirCurrentCode() {
        QFETCH(QString, localeName);
        QFETCH(QString, named);
        // If the lookup returns instead of throwing, QFAIL ends the row; otherwise the catch
        // checks both the reported name and the start of the message, which quotes that same name.
        try {
            lookupOrvTallyscopeText(localeName);
            QFAIL("an unsupported locale found texts");
        } catch (const UnsupportedLocaleError& e) {
            QCOMPARE(e.localeName(), named);
            QVERIFY(e.message().startsWith(
                QStringLiteral(
                    "OrvTallyscopeText.delegate failed to load unsupported locale \"%1\". ")
                    .arg(named)));
        }
    }

    // Rows cover two regions of each supported language plus one unsupported locale, whose
    // allUsers column is empty because that row stops after the throw check.
    void delegateLoadsByLanguageAtOnceAndNeverReloads_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QString>("allUsers");
        QTest::newRow("en_US") << QLocale("en_US") << true << "All Users";
        QTest::newRow("en_GB") << QLocale("en_GB") << true << "All Users";
        QTest::newRow("nl_NL") << QLocale("nl_NL") << true << "Alle gebruikers";
        QTest::newRow("nl_BE") << QLocale("nl_BE") << true << "Alle gebruikers";
        QTest::newRow("fr_FR") << QLocale("fr_FR") << false << "";
    }

    void delegateLoadsByLanguageAtOnceAndNeverReloads() {
        QFETCH(QLocale, locale);
        QFETCH(bool, supported);
        QFETCH(QString, allUsers);
        const OrvTallyscopeTextDelegate delegate;
        QCOMPARE(delegate.isSupported(locale), supported);
        // shouldReload against a fresh delegate must be false, so localizations that already hold
        // these texts never load them again.
        QVERIFY(!delegate.shouldReload(OrvTallyscopeTextDelegate()));
        if (!supported) {
            QVERIFY_THROWS_EXCEPTION(UnsupportedLocaleError, delegate.load(locale));
            return;
        }
        // The widget is the scope the provider attaches OrvLocalizations to;
        // OrvTallyscopeText::of(screen) later finds the loaded texts through it.
        auto* screen = new QWidget;
        OrvProvider<OrvLocalizations> root(
            {.create = [](QWidget* scope) { return std::make_unique<OrvLocalizations>(scope); }},
            screen);
        // Loading with only this delegate and then reading allUsers back through the widget checks
        // that the delegate works inside the localizations object, not only when called directly.
        root.value().load(locale, {std::make_shared<OrvTallyscopeTextDelegate>()});
        QCOMPARE(OrvTallyscopeText::of(screen).allUsers(), allUsers);
    }
};

// Expands to a main function that creates the Qt application object and runs every private slot of
// the class.
QTEST_MAIN(TestTallyscopeText)
#include "tst_tallyscope_text.moc"
