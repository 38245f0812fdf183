/*
 * Tests the frame's localisation. The lookup functions give English and Dutch text sets by
 * language, and the two delegates report support and load sets. OrvLocalizations, provided in a
 * widget tree, loads each kind of set from the first delegate that supports the locale and answers
 * lookups from the widgets below it. A language switch must reach each descendant as one
 * QEvent::LanguageChange per settled pass, and reloading the same locale with new delegates must
 * keep the existing sets. Provided builds a holder node around a content widget, and
 * LanguageChanges counts the events that reach one widget.
 */
#include "frame/l10n/orv_kit_localizations.h"
#include "frame/l10n/orv_kit_localizations_delegate.h"
#include "frame/l10n/orv_localizations.h"
#include "frame/l10n/orv_ui_text.h"
#include "frame/l10n/orv_ui_text_delegate.h"
#include "frame/l10n/unsupported_locale_error.h"
#include "state/orv_provider.h"
#include "support/event_loop.h"

#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <stdexcept>

using namespace tallyscope;
using tallyscope::testing::settle;

using UiTextKey = std::function<QString(const OrvUiText&)>;
using KitTextKey = std::function<QString(const OrvKitLocalizations&)>;
Q_DECLARE_METATYPE(UiTextKey)
Q_DECLARE_METATYPE(KitTextKey)

namespace {

// A loader of OrvUiText that says which of several loaders was used.
class NamedUiTextDelegate : public OrvUiTextDelegate {
public:
    // Counts each load through the test's counter, then loads with the base delegate, so the texts
    // are the real ones.
    explicit NamedUiTextDelegate(int* loads)
        : m_loads(loads) {}
    // Sets come back type-erased; callers cast the pointer to the kind the delegate loads, as
    // delegatesSupportEnglishAndDutchOnly does.
    std::shared_ptr<const void> load(const QLocale& locale) const override {
        ++*m_loads;
        return OrvUiTextDelegate::load(locale);
    }

private:
    int* m_loads;
};

// One delegate for each kind of set, so a load fills both OrvUiText and OrvKitLocalizations.
OrvLocalizations::Delegates frameDelegates() {
    return {std::make_shared<OrvUiTextDelegate>(), std::make_shared<OrvKitLocalizationsDelegate>()};
}

// A provided text-set holder around content.
struct Provided {
    // Declared before node, which is built with content and needs it to exist.
    QWidget* content = new QWidget;
    // The holder is created through the provider's create callback with the provider's scope
    // widget.
    OrvProvider<OrvLocalizations>* node = new OrvProvider<OrvLocalizations>(
        {.create = [](QWidget* scope) { return std::make_unique<OrvLocalizations>(scope); }},
        content);
    // Released when another tree takes the node.
    std::unique_ptr<QWidget> owned{node};

    OrvLocalizations& holder() { return node->value(); }
};

// Counts the language changes that reach the widget it watches.
class LanguageChanges : public QObject {
public:
    explicit LanguageChanges(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    // Returning false lets every event, including the counted ones, carry on to the watched
    // widget.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) {
            ++count;
        }
        return false;
    }
};

} // namespace

class TestFrameTexts : public QObject {
    Q_OBJECT

private slots:
    // The rows mix regional variants (en_GB, nl_BE) with en_US and nl_NL, so the lookup has to
    // choose by language.
    void uiTexts_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<UiTextKey>("key");
        QTest::addColumn<QString>("text");
        const auto add = [](const char* name, const char* locale, UiTextKey key, const char* text) {
            QTest::newRow(name) << QString(locale) << key << QString::fromUtf8(text);
        };
        add("en about", "en_US", &OrvUiText::about, "About");
        add("nl about", "nl_NL", &OrvUiText::about, "Over");
        add("en licenses", "en_US", &OrvUiText::licenses, "Licenses");
        add("nl licenses", "nl_NL", &OrvUiText::licenses, "Licenties");
        add("en version", "en_GB", &OrvUiText::version, "Version");
        add("nl version", "nl_BE", &OrvUiText::version, "Versie");
        add("en back", "en_US", &OrvUiText::back, "Back");
        add("nl back", "nl_NL", &OrvUiText::back, "Terug");
        add("en close", "en_US", &OrvUiText::close, "Close");
        add("nl close", "nl_NL", &OrvUiText::close, "Sluiten");
        const auto aboutApp = [](const OrvUiText& t) { return t.aboutApplication("Tallyscope"); };
        add("en about application", "en_US", aboutApp, "About Tallyscope");
        add("nl about application", "nl_NL", aboutApp, "Over Tallyscope");
    }

    void uiTexts() {
        QFETCH(QString, locale);
        QFETCH(UiTextKey, key);
        QFETCH(QString, text);
        // The lookup returns a pointer, which the test dereferences for the key's accessor.
        QCOMPARE(key(*lookupOrvUiText(QLocale(locale))), text);
    }

    void kitTexts_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<KitTextKey>("key");
        QTest::addColumn<QString>("text");
        const auto add = [](const char* name, const char* locale, KitTextKey key,
                            const char* text) {
            QTest::newRow(name) << QString(locale) << key << QString::fromUtf8(text);
        };
        add("en cancel", "en_US", &OrvKitLocalizations::cancelButtonLabel, "Cancel");
        add("nl cancel", "nl_NL", &OrvKitLocalizations::cancelButtonLabel, "Annuleren");
        add("nl copy", "nl_NL", &OrvKitLocalizations::copyButtonLabel, "Kopiëren");
        add("en select all", "en_GB", &OrvKitLocalizations::selectAllButtonLabel, "Select all");
        add("nl select all", "nl_BE", &OrvKitLocalizations::selectAllButtonLabel,
            "Alles selecteren");
        add("nl licenses", "nl_NL", &OrvKitLocalizations::licensesPageTitle, "Licenties");
    }

    void kitTexts() {
        QFETCH(QString, locale);
        QFETCH(KitTextKey, key);
        QFETCH(QString, text);
        QCOMPARE(key(*lookupOrvKitLocalizations(QLocale(locale))), text);
    }

    // Only English and Dutch are supported, in any region; the C locale is not.
    void delegatesSupportEnglishAndDutchOnly_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("supported");
        QTest::newRow("en_US") << QLocale("en_US") << true;
        QTest::newRow("en_GB") << QLocale("en_GB") << true;
        QTest::newRow("nl_NL") << QLocale("nl_NL") << true;
        QTest::newRow("nl_BE") << QLocale("nl_BE") << true;
        QTest::newRow("fr_FR") << QLocale("fr_FR") << false;
        QTest::newRow("de_DE") << QLocale("de_DE") << false;
        QTest::newRow("C") << QLocale::c() << false;
    }

    void delegatesSupportEnglishAndDutchOnly() {
        QFETCH(QLocale, locale);
        QFETCH(bool, supported);
        const OrvUiTextDelegate ui;
        const OrvKitLocalizationsDelegate kit;
        QCOMPARE(ui.isSupported(locale), supported);
        QCOMPARE(kit.isSupported(locale), supported);
        // A fresh delegate of the same type never asks for a reload.
        QVERIFY(!ui.shouldReload(OrvUiTextDelegate()));
        QVERIFY(!kit.shouldReload(OrvKitLocalizationsDelegate()));
        if (supported) {
            const std::shared_ptr<const void> loaded = ui.load(locale);
            const auto* texts = static_cast<const OrvUiText*>(loaded.get());
            // The loaded set's name is the bare language code, so en_GB gives the same as en_US.
            QCOMPARE(texts->localeName(), QLocale::languageToCode(locale.language()));
        }
    }

    void loadingAnUnsupportedLocaleFails() {
        // QFAIL is reached only if load returns instead of throwing.
        try {
            OrvUiTextDelegate().load(QLocale("fr_FR"));
            QFAIL("French texts were loaded");
        } catch (const UnsupportedLocaleError& e) {
            // The message starts with the delegate's name and the quoted locale name, and the
            // error keeps that name separately.
            QVERIFY(e.message().startsWith(
                "OrvUiText.delegate failed to load unsupported locale \"fr_FR\". "));
            QVERIFY(e.message().contains("text generation tool"));
            QCOMPARE(e.localeName(), QStringLiteral("fr_FR"));
        }
        try {
            OrvKitLocalizationsDelegate().load(QLocale("de_DE"));
            QFAIL("German texts were loaded");
        } catch (const UnsupportedLocaleError& e) {
            QVERIFY(e.message().startsWith(
                "OrvKitLocalizations.delegate failed to load unsupported locale \"de_DE\". "));
        }
    }

    void setsAreFoundBelowTheHolder() {
        Provided root;
        auto* page = new QWidget(root.content);
        auto* label = new QWidget(page);
        // A holder exists above the label but has loaded nothing yet, so the lookup throws just as
        // it does outside any holder.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, OrvUiText::of(label));

        root.holder().load(QLocale("nl_NL"), frameDelegates());
        QCOMPARE(OrvUiText::of(label).about(), QStringLiteral("Over"));
        QCOMPARE(OrvKitLocalizations::of(page).closeButtonLabel(), QStringLiteral("Sluiten"));
        // The content widget itself counts as below the holder.
        QCOMPARE(OrvUiText::of(root.content).about(), QStringLiteral("Over"));

        // An inner holder answers for the kinds it holds; the others come from further up.
        Provided inner;
        (new QVBoxLayout(page))->addWidget(inner.owned.release());
        auto* innerLabel = new QWidget(inner.content);
        inner.holder().load(QLocale("en_US"), {std::make_shared<OrvUiTextDelegate>()});
        QCOMPARE(OrvUiText::of(innerLabel).about(), QStringLiteral("About"));
        QCOMPARE(OrvKitLocalizations::of(innerLabel).closeButtonLabel(), QStringLiteral("Sluiten"));

        QWidget outside;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, OrvUiText::of(&outside));
    }

    void switchingTheLanguageReplacesTheSets() {
        Provided root;
        auto* label = new QWidget(new QWidget(root.content));
        LanguageChanges changes(label);
        OrvLocalizations& localizations = root.holder();

        // load returns true when the sets changed; the change arrives as an event only after
        // settle.
        QVERIFY(localizations.load(QLocale("en_US"), frameDelegates()));
        const OrvUiText* english = localizations.find<OrvUiText>();
        QCOMPARE(english->about(), QStringLiteral("About"));
        settle();
        QCOMPARE(changes.count, 1);

        // New loaders for the same locale never reload: the sets stay as they are.
        QVERIFY(!localizations.load(QLocale("en_US"), frameDelegates()));
        QCOMPARE(localizations.find<OrvUiText>(), english);
        settle();
        QCOMPARE(changes.count, 1);

        localizations.load(QLocale("nl_NL"), frameDelegates());
        QCOMPARE(localizations.find<OrvUiText>()->about(), QStringLiteral("Over"));
        QCOMPARE(localizations.find<OrvKitLocalizations>()->cancelButtonLabel(),
                 QStringLiteral("Annuleren"));
        settle();
        QCOMPARE(changes.count, 2);

        // Several switches in one pass reach every widget once, with the last sets in place.
        localizations.load(QLocale("en_US"), frameDelegates());
        localizations.load(QLocale("nl_NL"), frameDelegates());
        settle();
        QCOMPARE(changes.count, 3);
    }

    void firstSupportingLoaderOfAKindWins() {
        QWidget root;
        OrvLocalizations localizations(&root);
        int first = 0;
        int second = 0;
        // Both delegates support en_US, but only the first loads.
        localizations.load(QLocale("en_US"), {std::make_shared<NamedUiTextDelegate>(&first),
                                              std::make_shared<NamedUiTextDelegate>(&second)});
        QCOMPARE(first, 1);
        QCOMPARE(second, 0);
        // A kind that no loader supports is simply absent.
        QCOMPARE(localizations.find<OrvKitLocalizations>(), nullptr);

        // A locale that no delegate supports leaves the kind absent here, whereas calling a
        // delegate's load directly with fr_FR throws.
        localizations.load(QLocale("fr_FR"), frameDelegates());
        QCOMPARE(localizations.find<OrvUiText>(), nullptr);
    }
};

QTEST_MAIN(TestFrameTexts)
#include "tst_frame_texts.moc"
