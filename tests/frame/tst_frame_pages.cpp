/*
 * Tests the frame's pages: the about, licence and failed-application pages reached through
 * OrvNavigator's named routes, the licence list model, and the rules that turn a licence paragraph
 * into a look. Root builds a shown window in which an OrvMultiProvider lends the test-owned models
 * and a GatedSource to an OrvApp. Tests can therefore toggle dark mode or the locale, and decide
 * when the licence reading ends. GatedSource suspends each reading until open(), so the about page
 * can be checked before its licences arrive, after they arrive, and after it has been closed
 * mid-reading. init installs a RecordingKeyValueStore, and cleanup settles before unregistering
 * it.
 */
#include "colors/color_extension.h"
#include "frame/app/orv_app.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_icon.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/layout/divider.h"
#include "frame/components/layout/orv_app_bar.h"
#include "frame/components/layout/orv_scaffold.h"
#include "frame/components/layout/orv_scroll_container_v2.h"
#include "frame/context/orv_build_context_extension.h"
#include "frame/licenses/orv_license_source.h"
#include "frame/models/orv_customer_scheme_model.h"
#include "frame/models/orv_customer_theme_model.h"
#include "frame/models/orv_dark_mode_model.h"
#include "frame/models/orv_locale_model.h"
#include "frame/models/orv_scaffold_model.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/pages/license_paragraph_look.h"
#include "frame/pages/orv_about_page.h"
#include "frame/pages/orv_failed_application_page.h"
#include "frame/pages/orv_license_list_model.h"
#include "frame/pages/orv_license_page.h"
#include "frame/themes/orv_color_schemes.h"
#include "recording_key_value_store.h"
#include "state/orv_multi_provider.h"
#include "support/event_loop.h"

#include <QAbstractItemModelTester>
#include <QListView>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <any>
#include <coroutine>
#include <functional>
#include <utility>
#include <vector>

using namespace tallyscope;
using tallyscope::testing::RecordingKeyValueStore;
using tallyscope::testing::settle;

namespace {

// The third package has a separator between its two paragraphs. It serves the separator checks and
// the click on row 2.
QList<OrvPackageLicense> threePackages() {
    return {
        {QStringLiteral("Geist"),
         QStringLiteral("Copyright (c) 2023 Vercel"),
         {{QStringLiteral("Copyright (c) 2023 Vercel."), 0}}},
        {QStringLiteral("libcurl"), QStringLiteral("curl"), {{QStringLiteral("curl."), 0}}},
        {QStringLiteral("Qt 6"),
         QStringLiteral("2 licenses."),
         {{QStringLiteral("LGPL."), 0},
          OrvLicenseParagraph::separator(),
          {QStringLiteral("GPL."), 0}}},
    };
}

// A licence source that answers when the test opens its gate, or when it goes: a reading left
// waiting would keep the page's coroutine suspended for ever.
class GatedSource : public OrvLicenseSource {
public:
    // Counts packages() calls, so tests can show that the about page reads only once, even across
    // theme and locale changes.
    int calls = 0;
    // Copied at the start of each call (see packages()), so changing the records afterwards does
    // not alter a reading already waiting at the gate.
    QList<OrvPackageLicense> records = threePackages();

    // Opening on destruction resumes any reading still suspended, so no coroutine is left holding
    // a handle into a dead source.
    ~GatedSource() override { open(); }

    // Counts the call first, so a reading that is still suspended is already counted. It then
    // waits at the gate unless open() has already run.
    QCoro::Task<QList<OrvPackageLicense>> packages() override {
        ++calls;
        QList<OrvPackageLicense> answer = records;
        co_await Gate{this};
        co_return answer;
    }

    // m_open is set before resuming, so a reader that awaits again during resumption passes
    // straight through. Exchanging the list empties m_waiting before iteration, so pushes made
    // while resuming cannot disturb the loop.
    void open() {
        m_open = true;
        for (const std::coroutine_handle<> reader : std::exchange(m_waiting, {})) {
            reader.resume();
        }
    }

private:
    // The awaitable behind the gate. It is ready at once after open(); otherwise it stores the
    // suspended reader's handle for open() to resume.
    struct Gate {
        GatedSource* source;
        bool await_ready() const noexcept { return source->m_open; }
        void await_suspend(std::coroutine_handle<> reader) const {
            source->m_waiting.push_back(reader);
        }
        void await_resume() const noexcept {}
    };

    bool m_open = false;
    std::vector<std::coroutine_handle<>> m_waiting;
};

// The frame's models and the gated licence source around an OrvApp in a shown window, with a
// plain home page.
struct Root {
    // Declared before scaffold, which takes customerTheme and customerScheme at construction, so
    // these must already exist.
    OrvCustomerThemeModel customerTheme{OrvCustomerTheme::tolvane};
    OrvCustomerSchemeModel customerScheme;
    OrvDarkModeModel darkMode;
    OrvLocaleModel locale;
    OrvScaffoldModel scaffold{customerTheme, customerScheme};
    // Declared before window, so it outlives the widget tree whose about pages read from it.
    GatedSource source;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // The app ends up in the window's tree, which owns it; the QPointer goes null once that tree
    // deletes it.
    QPointer<OrvApp> app;

    Root() {
        locale.setLocale(QStringLiteral("en_US"));
        // The home label is the navigator's first page, so depth is 1 before any push.
        app = new OrvApp({.firstScreen = new QLabel(QStringLiteral("home"))});
        // Each entry hands out the address of a Root member with autoDispose off, so the provider
        // tree never disposes objects that Root owns.
        auto* providers = new OrvMultiProvider(
            {lent(customerTheme), lent(customerScheme), lent(darkMode), lent(locale),
             lent(scaffold),
             OrvProvider<OrvLicenseSource>::entry(
                 {.create = [this](QWidget*) -> OrvHeld<OrvLicenseSource> { return &source; },
                  .autoDispose = false})},
            app);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(providers);
        window->resize(900, 700);
        window->show();
        // Lets the first show and layout be processed before tests push pages or measure anything.
        settle();
    }
    // Deleting the widget tree first means its pages and providers go before the models and the
    // source they borrow.
    ~Root() { window.reset(); }

    template <class M>
    static OrvProviderEntry lent(M& model) {
        return OrvProvider<M>::entry(
            {.create = [&model](QWidget*) -> OrvHeld<M> { return &model; }, .autoDispose = false});
    }

    OrvNavigator* navigator() const { return app->navigator(); }

    // qobject_cast gives nullptr when the route builds some other page type. settle lets the new
    // page lay out and start its work before the test looks at it.
    template <class Page>
    Page* push(const QString& route, std::any argument = {}) {
        auto* page = qobject_cast<Page*>(navigator()->pushNamed(route, std::move(argument)));
        settle();
        return page;
    }
};

OrvAboutInfo aboutInfo() {
    return {.applicationName = QStringLiteral("Tallyscope"), .version = QStringLiteral("1.2.3")};
}

// grab() renders at the device pixel ratio, so the logical point is scaled to reach the same pixel
// on high-density screens.
QColor pixelAt(QWidget* widget, QPoint point) {
    return widget->grab().toImage().pixelColor(point * widget->devicePixelRatioF());
}

} // namespace

using Kind = LicenseParagraphLook::Kind;
// Lets the paragraph kind, and the page check below, travel through QTest data columns.
Q_DECLARE_METATYPE(LicenseParagraphLook::Kind)
using PageCheck = std::function<bool(QWidget*)>;
Q_DECLARE_METATYPE(PageCheck)
Q_DECLARE_METATYPE(std::any)

class TestFramePages : public QObject {
    Q_OBJECT

private slots:
    void init() { RecordingKeyValueStore::install(); }
    void cleanup() {
        settle();
        KeyValueStoreRegistry::unregister();
    }

    // With 20 passed as the unit, indent n gives a left margin of n*20: indent 2 gives 40. Indent
    // -1 gives a heading with no left inset. "SEP" is a divider only at indent 0, and every row
    // has 20 below.
    void paragraphLook_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("indent");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QMargins>("margins");
        QTest::newRow("separator") << "SEP" << 0 << Kind::divider << QMargins(0, 0, 0, 20);
        QTest::newRow("SEP indented is text") << "SEP" << 1 << Kind::text << QMargins(20, 0, 0, 20);
        QTest::newRow("heading, no left inset")
            << "GNU GENERAL PUBLIC LICENSE" << -1 << Kind::heading << QMargins(0, 0, 0, 20);
        QTest::newRow("plain") << "Permission is granted" << 0 << Kind::text
                               << QMargins(0, 0, 0, 20);
        QTest::newRow("indent 2 is inset by 40")
            << "a) You must" << 2 << Kind::text << QMargins(40, 0, 0, 20);
    }
    void paragraphLook() {
        QFETCH(QString, text);
        QFETCH(int, indent);
        QFETCH(Kind, kind);
        QFETCH(QMargins, margins);
        const LicenseParagraphLook look = licenseParagraphLook({text, indent}, 20);
        QCOMPARE(look.kind, kind);
        QCOMPARE(look.margins, margins);
    }

    // The tester checks the model's invariants for its whole lifetime. setPackages replaces
    // everything with one reset rather than row inserts. Rows have no children, an index past the
    // last row is invalid, and an empty list clears the model.
    void licenseListModel() {
        OrvLicenseListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        model.setPackages(threePackages());
        QCOMPARE(resets.size(), 1);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        const QModelIndex qt = model.index(2, 0);
        QCOMPARE(qt.data().toString(), QStringLiteral("Qt 6"));
        QCOMPARE(qt.data(OrvLicenseListModel::summaryRole).toString(),
                 QStringLiteral("2 licenses."));
        const auto paragraphs =
            qt.data(OrvLicenseListModel::paragraphsRole).value<OrvLicenseParagraphs>();
        QCOMPARE(paragraphs.size(), 3);
        QVERIFY(paragraphs[1].isSeparator());
        QCOMPARE(model.package(1).packageName, QStringLiteral("libcurl"));
        QVERIFY(!model.index(3, 0).isValid());

        model.setPackages({});
        QCOMPARE(model.rowCount(), 0);
    }

    // "/failed" is the one route that is also built with no argument at all.
    void theRouteMapBuildsEachPage_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<std::any>("argument");
        QTest::addColumn<PageCheck>("isPage");
        QTest::newRow("about") << "/about" << std::any(aboutInfo()) << PageCheck([](QWidget* p) {
            return qobject_cast<OrvAboutPage*>(p);
        });
        QTest::newRow("license") << "/license"
                                 << std::any(OrvLicenseDetail{QStringLiteral("zlib"), {}})
                                 << PageCheck([](QWidget* p) {
                                        return qobject_cast<OrvLicensePage*>(p);
                                    });
        QTest::newRow("failed, no argument")
            << "/failed" << std::any()
            << PageCheck([](QWidget* p) { return qobject_cast<OrvFailedApplicationPage*>(p); });
        QTest::newRow("failed with info")
            << "/failed"
            << std::any(OrvFailedApplicationInfo{QStringLiteral("T"), QStringLiteral("M")})
            << PageCheck([](QWidget* p) { return qobject_cast<OrvFailedApplicationPage*>(p); });
    }
    // A fresh Root per row: the pushed page must become the navigator's current page and be
    // visible.
    void theRouteMapBuildsEachPage() {
        QFETCH(QString, route);
        QFETCH(std::any, argument);
        QFETCH(PageCheck, isPage);
        Root root;
        QWidget* page = root.navigator()->pushNamed(route, argument);
        settle();
        QVERIFY(isPage(page));
        QCOMPARE(root.navigator()->currentPage(), page);
        QVERIFY(page->isVisible());
    }

    // An argument of the wrong type throws OrvRouteException before anything is pushed, so depth
    // stays at the home page's 1.
    void aWrongArgumentFailsNamingTheRoute() {
        Root root;
        QVERIFY_THROWS_EXCEPTION(
            OrvRouteException,
            root.navigator()->pushNamed(QStringLiteral("/about"), OrvLicenseDetail{}));
        QVERIFY_THROWS_EXCEPTION(OrvRouteException,
                                 root.navigator()->pushNamed(QStringLiteral("/failed"), 42));
        QCOMPARE(root.navigator()->depth(), 1);
    }

    // The licences are read once, when the page opens, and shown all at once when the reading
    // has ended.
    void theAboutPageReadsOnceAndPublishesAtTheEnd() {
        // The reading starts when the page opens, and nothing reaches the model until it ends.
        Root root;
        auto* page = root.push<OrvAboutPage>(QStringLiteral("/about"), aboutInfo());
        QVERIFY(page != nullptr);
        QAbstractItemModelTester tester(page->entries(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(root.source.calls, 1);
        QCOMPARE(page->entries()->rowCount(), 0);
        QVERIFY(!page->licensesLoaded());
        // Made before the page hung in the tree, the title reads its text once there.
        QCOMPARE(page->scaffold()->findChild<OrvAppBar*>()->title()->text(),
                 QStringLiteral("About Tallyscope"));

        // A theme and locale change while the reading is suspended must not start a second
        // reading.
        root.darkMode.toggleMode();
        root.locale.setLocale(QStringLiteral("nl_NL"));
        settle();
        QCOMPARE(root.source.calls, 1);

        root.source.open();
        // QTRY_VERIFY gives the resumed reading event-loop turns to publish. The title now reads
        // in Dutch because the locale was switched before the reading ended.
        QTRY_VERIFY(page->licensesLoaded());
        QCOMPARE(page->entries()->rowCount(), 3);
        QCOMPARE(page->licenseList()->model()->rowCount(), 3);
        QCOMPARE(page->entries()->package(2).summary, QStringLiteral("2 licenses."));
        QCOMPARE(root.source.calls, 1);
        QCOMPARE(page->scaffold()->findChild<OrvAppBar*>()->title()->text(),
                 QStringLiteral("Over Tallyscope"));
    }

    // Popping while the reading is suspended deletes the page. The source is then opened, and
    // qWait plus settle let any queued completion run; it must not navigate anywhere or read
    // again.
    void leavingTheAboutPageBeforeTheEndDropsTheResult() {
        Root root;
        QPointer<OrvAboutPage> page =
            root.push<OrvAboutPage>(QStringLiteral("/about"), aboutInfo());
        QVERIFY(page);
        QVERIFY(root.navigator()->pop());
        settle();
        QVERIFY(page.isNull());
        root.source.open();
        QTest::qWait(20);
        settle();
        QCOMPARE(root.navigator()->depth(), 1);
        QCOMPARE(root.source.calls, 1);
    }

    void clickingAnEntryOpensItsLicence() {
        Root root;
        auto* page = root.push<OrvAboutPage>(QStringLiteral("/about"), aboutInfo());
        root.source.open();
        QTRY_VERIFY(page->licensesLoaded());
        QListView* list = page->licenseList();
        // Row 2 is the "Qt 6" package, whose two licences are split by a separator.
        const QRect entry = list->visualRect(list->model()->index(2, 0));
        QVERIFY(entry.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
        settle();

        auto* license = qobject_cast<OrvLicensePage*>(root.navigator()->currentPage());
        QVERIFY(license != nullptr);
        QCOMPARE(license->detail().packageName, QStringLiteral("Qt 6"));
        QCOMPARE(license->detail().paragraphs, threePackages()[2].paragraphs);
        QCOMPARE(license->scaffold()->findChild<OrvAppBar*>()->title()->text(),
                 QStringLiteral("Qt 6"));

        auto* back = license->findChild<OrvButton*>(QStringLiteral("orvLicenseBack"));
        QVERIFY(back != nullptr);
        // The click goes to the button's control widget; it should pop back to the about page.
        QTest::mouseClick(back->control(), Qt::LeftButton);
        settle();
        QCOMPARE(root.navigator()->currentPage(), page);
    }

    // Two licences with a divider between and none after the last; a heading bold without left
    // inset; indent 2 inset by 40; 20 below each.
    void theLicencePageShowsOneElementPerParagraph() {
        // The paragraphs are a heading at -1, text at 0 and 2, a separator, and text at 0, so each
        // look rule appears once.
        Root root;
        const OrvLicenseParagraphs paragraphs{
            {QStringLiteral("GNU LESSER GENERAL PUBLIC LICENSE"), -1},
            {QStringLiteral("Preamble"), 0},
            {QStringLiteral("a) indented twice"), 2},
            OrvLicenseParagraph::separator(),
            {QStringLiteral("MIT License"), 0}};
        auto* page = root.push<OrvLicensePage>(
            QStringLiteral("/license"), OrvLicenseDetail{QStringLiteral("Qt 6"), paragraphs});
        QVERIFY(page != nullptr);
        const QList<QWidget*> elements = page->elements();
        QCOMPARE(elements.size(), paragraphs.size());

        auto* heading = qobject_cast<OrvText*>(elements[0]);
        QVERIFY(heading != nullptr);
        QVERIFY(heading->settings().style.contains(OrvTypography::Style::bold));
        QCOMPARE(heading->text(), paragraphs[0].text);
        QVERIFY(qobject_cast<Divider*>(elements[3]) != nullptr);
        // The scaffold puts one divider under its bar, so subtracting it leaves exactly the one
        // between the licences and none after the last.
        QCOMPARE(page->findChildren<Divider*>().size() - 1, 1); // the scaffold's own under the bar
        QVERIFY(qobject_cast<OrvText*>(elements.last()) != nullptr);
        for (int i : {1, 2, 4}) {
            auto* text = qobject_cast<OrvText*>(elements[i]);
            QVERIFY(text != nullptr);
            QVERIFY(!text->settings().style.contains(OrvTypography::Style::bold));
        }

        // Positions are measured in the scroller's coordinates, where the page's own padding is 20
        // on the left and top.
        const int inset = 20;
        const auto left = [&](int i) { return elements[i]->mapTo(page->scroller(), QPoint()).x(); };
        const auto top = [&](int i) { return elements[i]->mapTo(page->scroller(), QPoint()).y(); };
        QCOMPARE(left(0), inset);
        QCOMPARE(left(1), inset);
        // Indent 2 adds 2*20 = 40 to the 20 padding, giving 60. The heading, the indent-0 text and
        // the divider all stay at 20.
        QCOMPARE(left(2), inset + 40);
        QCOMPARE(left(3), inset);
        QCOMPARE(top(0), inset);
        // Each element's top minus the bottom of the element above gives the 20 below it, checked
        // after the heading and after the divider.
        QCOMPARE(top(1) - (top(0) + elements[0]->height()), 20);
        QCOMPARE(top(4) - (top(3) + elements[3]->height()), 20);
    }

    // Without an argument, title and message both show "--".
    void theFailurePageWithoutAnArgument() {
        Root root;
        auto* page = root.push<OrvFailedApplicationPage>(QStringLiteral("/failed"));
        QVERIFY(page != nullptr);
        QCOMPARE(page->title()->text(), QStringLiteral("--"));
        QCOMPARE(page->message()->text(), QStringLiteral("--"));

        // The expected colours come from the scheme in effect for the page, and are read again
        // after toggling so the check follows the dark scheme.
        const OrvColorScheme scheme = colorScheme(page);
        QCOMPARE(page->icon()->icon(), OrvIcons::alert);
        QCOMPARE(page->icon()->iconSize(), 32);
        QCOMPARE(page->icon()->color(), std::optional(scheme.primaryForeground()));
        // Pixel (2,2) of the box shows its fill; the card is sampled 3 px above its bottom edge,
        // at the horizontal centre.
        QCOMPARE(pixelAt(page->box(), {2, 2}), scheme.destructive());
        QCOMPARE(pixelAt(page->card(),
                         page->card()->rect().center() + QPoint(0, page->card()->height() / 2 - 3)),
                 darken(scheme.destructive(), 100));
        QCOMPARE(page->message()->palette().color(QPalette::WindowText), scheme.background());

        root.darkMode.toggleMode();
        settle();
        const OrvColorScheme dark = colorScheme(page);
        QCOMPARE(pixelAt(page->box(), {2, 2}), dark.destructive());
        QCOMPARE(page->icon()->color(), std::optional(dark.primaryForeground()));
    }

    // With an OrvFailedApplicationInfo, its title and message replace the placeholders.
    void theFailurePageShowsItsInfo() {
        Root root;
        auto* page = root.push<OrvFailedApplicationPage>(
            QStringLiteral("/failed"),
            OrvFailedApplicationInfo{QStringLiteral("Start failed"), QStringLiteral("No data")});
        QCOMPARE(page->title()->text(), QStringLiteral("Start failed"));
        QCOMPARE(page->message()->text(), QStringLiteral("No data"));
    }
};

QTEST_MAIN(TestFramePages)
#include "tst_frame_pages.moc"
