/*
 * Drives the frame gallery window to check three things: a theme or language switch keeps every
 * object, the focus and the scroll offset; the navigator's stack survives a switch; and each
 * gallery button opens its page. treeOf takes a snapshot of every object under the window, keyed
 * by pointer and described by class and ancestors. differenceOf lists the descriptions whose
 * pointers are missing from the other snapshot. Each test builds its own gallery. init registers a
 * file preferences store in a temporary folder, and cleanup settles pending events before
 * unregistering it. rest waits out delayed work before any snapshot or comparison.
 */
#include "frame_gallery.h"
#include "frame_gallery_page.h"

#include "frame/app/orv_app.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/form/orv_select_field.h"
#include "frame/components/layout/orv_scroll_container_v2.h"
#include "frame/components/pickers/orv_locale_picker.h"
#include "frame/fonts/orv_fonts.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/navigation/orv_navigator_key.h"
#include "frame/pages/orv_about_page.h"
#include "frame/pages/orv_failed_application_page.h"
#include "frame/pages/orv_license_page.h"
#include "frame/preferences/key_value_store_registry.h"
#include "support/event_loop.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace tallyscope;
using tallyscope::testing::settle;

namespace {

// Every object of the tree, with what it is (told while it lives). What the locale picker's
// field shows is left out: it shows the value, a new one after a language switch.
QHash<QObject*, QString> treeOf(QWidget* root) {
    QHash<QObject*, QString> objects;
    auto* picker = root->findChild<OrvLocalePicker*>();
    // With no picker, or a picker without a select, this is null and nothing is excluded.
    const QObject* valueShown =
        picker != nullptr && picker->select() != nullptr ? picker->select()->field() : nullptr;
    const auto add = [&objects, valueShown](QObject* object) {
        // Only ancestors are tested, so the field object itself stays in the snapshot and only its
        // descendants are dropped.
        for (QObject* above = object->parent(); above != nullptr; above = above->parent()) {
            if (above == valueShown) {
                return;
            }
        }
        // An object of class A named x under a parent of class B is described as "A#x in B".
        QString text = QString::fromLatin1(object->metaObject()->className());
        if (!object->objectName().isEmpty()) {
            text += u'#' + object->objectName();
        }
        for (QObject* parent = object->parent(); parent != nullptr; parent = parent->parent()) {
            text += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className());
            if (!parent->objectName().isEmpty()) {
                text += u'#' + parent->objectName();
            }
        }
        // Keyed by pointer, an object destroyed and rebuilt counts as both gone and made, even
        // with the same description.
        objects.insert(object, text);
    };
    add(root);
    // findChildren searches recursively by default, so the whole tree is covered.
    for (QObject* child : root->findChildren<QObject*>()) {
        add(child);
    }
    return objects;
}

QStringList differenceOf(const QHash<QObject*, QString>& from, const QHash<QObject*, QString>& to) {
    QStringList missing;
    for (auto it = from.cbegin(); it != from.cend(); ++it) {
        // Only keys are compared, so an object that changed its name or parent but kept its
        // pointer does not show up.
        if (!to.contains(it.key())) {
            missing << it.value();
        }
    }
    return missing;
}

// Waits out the debounced and animated parts (min-size container, scaffold).
void rest() {
    // A fixed 450 ms wait, then settle drains the events that the wait left behind.
    QTest::qWait(450);
    settle();
}

} // namespace

using Switch = std::function<void(FrameGallery&)>;
// Lets a std::function be stored in a QTest data column.
Q_DECLARE_METATYPE(Switch)

class TestFrameGallery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        OrvFonts::registerEmbedded();
        // The folder must exist before init registers a store inside it.
        QVERIFY(m_settings.isValid());
    }
    void init() {
        // Every test uses the same file path, since the folder lives as long as the test object.
        KeyValueStoreRegistry::registerFileStore(m_settings.filePath(QStringLiteral("p.json")));
    }
    void cleanup() {
        settle();
        KeyValueStoreRegistry::unregister();
    }

    void switchesKeepEveryObjectFocusAndScroll_data() {
        QTest::addColumn<Switch>("change");
        QTest::newRow("theme") << Switch([](FrameGallery& g) { g.darkMode().toggleMode(); });
        QTest::newRow("language") << Switch(
            [](FrameGallery& g) { g.locale().setLocale(QStringLiteral("nl_NL")); });
        QTest::newRow("both") << Switch([](FrameGallery& g) {
            g.darkMode().toggleMode();
            g.locale().setLocale(QStringLiteral("nl_NL"));
        });
    }
    void switchesKeepEveryObjectFocusAndScroll() {
        QFETCH(Switch, change);
        FrameGallery gallery;
        gallery.window()->show();
        // The window must be active for setFocus to take effect, which the wait below confirms.
        QApplication::setActiveWindow(gallery.window());
        QVERIFY(QTest::qWaitForWindowActive(gallery.window()));
        rest();

        ScrollController& pageScroll = gallery.page()->scroller()->verticalController();
        auto* focused =
            gallery.window()->findChild<OrvButton*>(QStringLiteral("gallery.open.about"));
        QVERIFY(focused != nullptr);
        QWidget* focusTarget = focused->control();
        focusTarget->setFocus();
        QTRY_VERIFY(focusTarget->hasFocus());
        // Jumping halfway gives an offset away from both ends; requiring it to be above zero keeps
        // the final comparison from passing on a page that cannot scroll.
        pageScroll.jumpTo(pageScroll.maxScrollExtent() / 2);
        const double scroll = pageScroll.offset();
        QVERIFY(scroll > 0);

        // Snapshots are taken after rest, so animated or debounced objects do not count as
        // changes.
        const QHash<QObject*, QString> before = treeOf(gallery.window());
        change(gallery);
        rest();
        const QHash<QObject*, QString> after = treeOf(gallery.window());

        const QStringList gone = differenceOf(before, after);
        const QStringList added = differenceOf(after, before);
        // The message lists both sides, so a failure shows what was rebuilt.
        QVERIFY2(gone.isEmpty() && added.isEmpty(),
                 qPrintable(QStringLiteral("gone: ") + gone.join(QStringLiteral(", ")) +
                            QStringLiteral("\nmade: ") + added.join(QStringLiteral(", "))));
        // The same widget pointer must still hold focus, not a rebuilt equal.
        QCOMPARE(QApplication::focusWidget(), focusTarget);
        // An exact comparison: the switch must not move the offset at all.
        QCOMPARE(pageScroll.offset(), scroll);
    }

    // The root rebuilds on a theme or language switch with the pages on the navigator as they
    // were, the one on top included.
    void switchesKeepTheNavigatorsPages() {
        FrameGallery gallery;
        gallery.window()->show();
        rest();
        gallery.openAbout();
        QTRY_VERIFY(
            qobject_cast<OrvAboutPage*>(gallery.navigator()->currentPage())->licensesLoaded());
        gallery.openLicense();
        const QList<QWidget*> pages = gallery.navigator()->pages();
        // Three pages: the one below plus the about and license pages just opened.
        QCOMPARE(pages.size(), 3);

        gallery.darkMode().toggleMode();
        gallery.locale().setLocale(QStringLiteral("nl_NL"));
        rest();
        // Comparing pointers requires the very same page widgets, not rebuilt ones.
        QCOMPARE(gallery.navigator()->pages(), pages);
        QCOMPARE(navigatorKey().currentContext(), gallery.navigator());
        QVERIFY(qobject_cast<OrvLicensePage*>(gallery.navigator()->currentPage()));
    }

    void theGalleryOpensEachPage() {
        FrameGallery gallery;
        gallery.window()->show();
        rest();
        for (const auto& [name, check] :
             std::initializer_list<std::pair<const char*, std::function<bool(QWidget*)>>>{
                 {"gallery.open.about", [](QWidget* p) { return qobject_cast<OrvAboutPage*>(p); }},
                 {"gallery.open.license",
                  [](QWidget* p) { return qobject_cast<OrvLicensePage*>(p); }},
                 {"gallery.open.failed",
                  [](QWidget* p) { return qobject_cast<OrvFailedApplicationPage*>(p); }}}) {
            auto* button = gallery.window()->findChild<OrvButton*>(QString::fromLatin1(name));
            QVERIFY2(button != nullptr, name);
            // The click goes to the button's control widget, the same widget the focus test
            // focuses.
            QTest::mouseClick(button->control(), Qt::LeftButton);
            settle();
            QVERIFY2(check(gallery.navigator()->currentPage()), name);
            // Popping back each time means every button is clicked from the same starting page.
            QVERIFY(gallery.navigator()->pop());
            settle();
        }
    }

private:
    QTemporaryDir m_settings;
};

// QTEST_MAIN makes a QApplication, which the shown widgets need.
QTEST_MAIN(TestFrameGallery)
#include "tst_frame_gallery.moc"
