/*
 * Drives OrvSelect<QString> through its pop-up with the mouse and keys inside a ControlRoot page,
 * and checks what the field shows and what the change action is told. Each case builds its select
 * with makeSelect. That select's onChanged appends every choice to a list the case owns, so a case
 * can count the reported choices and see which they were. A choice reaches the owner only through
 * that action; the field keeps the value it was given until setValue changes it. The page owns the
 * select, so the cases hold it through a QPointer.
 */
#include "control_root.h"
#include "frame/components/display/orv_icon.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/form/orv_select.h"
#include "frame/components/form/orv_select_field.h"
#include "frame/components/form/orv_select_item_button.h"
#include "frame/components/form/orv_select_popup.h"

#include <QtTest>

using namespace tallyscope;
using namespace tallyscope::testing;

namespace {

using TextSelect = OrvSelect<QString>;

// A select of texts whose change action records what it is told.
TextSelect* makeSelect(QStringList items, std::optional<QString> value,
                       QList<std::optional<QString>>* told) {
    // Each item becomes a button that carries the item as its value and shows a one-line OrvText
    // label. The field's value view is a plain OrvText of the value, which shownValue reads back.
    return new TextSelect({
        .value = std::move(value),
        .items = std::move(items),
        .valueBuilder = [](QWidget*, const QString& item) -> QWidget* { return new OrvText(item); },
        .itemBuilder =
            [](const QString& item) {
                return new OrvSelectItemButton<QString>(item, OrvText::nowrap(item));
            },
        .onChanged = [told](std::optional<QString> chosen) { told->append(chosen); },
    });
}

QString shownValue(const TextSelect* select) {
    // Gives an empty string when the value view is not an OrvText. That includes the null view of
    // a select without a value, as keysMoveChooseAndClose checks.
    const auto* text = qobject_cast<const OrvText*>(select->field()->valueView());
    return text != nullptr ? text->text() : QString();
}

} // namespace

class TestOrvSelect : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { OrvFonts::registerEmbedded(); }
    void init() { OrvLocaleModel::resetLocaleSetting(); }
    void cleanup() { settle(); }

    void thePopupListsTheItemsInOrderAndAChoiceCallsTheAction() {
        QList<std::optional<QString>> told;
        QPointer<TextSelect> select;
        // Not in alphabetical order, so comparing listed with items below shows that the pop-up
        // keeps the given order rather than sorting.
        const QStringList items{QStringLiteral("Gamma"), QStringLiteral("Alpha"),
                                QStringLiteral("Beta")};
        ControlRoot root([&](QVBoxLayout* page) {
            select = makeSelect(items, QStringLiteral("Alpha"), &told);
            page->addWidget(select, 0, Qt::AlignLeft | Qt::AlignTop);
        });
        QCOMPARE(shownValue(select), QStringLiteral("Alpha"));
        QVERIFY(select->field()->expandIcon() != nullptr);
        QVERIFY(select->field()->width() >= OrvSelectBase::defaultMinWidth);
        QVERIFY(!select->isPopupOpen());

        QTest::mouseClick(select->field(), Qt::LeftButton);
        QVERIFY(select->isPopupOpen());
        OrvSelectPopup* popup = select->popup();
        QVERIFY(popup->isVisible());
        QStringList listed;
        QList<bool> selected;
        for (OrvSelectItemButtonBase* item : popup->items()) {
            listed << static_cast<OrvSelectItemButton<QString>*>(item)->value();
            selected << item->isSelected();
        }
        QCOMPARE(listed, items);
        // Only Alpha, the current value at index 1, is marked selected.
        QCOMPARE(selected, (QList<bool>{false, true, false}));
        // The selected item has the focus; the pop-up opens under the field.
        QVERIFY(popup->items().at(1)->hasFocus());
        // The field's origin is mapped to screen coordinates and its height added to find its
        // bottom edge; the pop-up's top must lie at or below it.
        QVERIFY(popup->geometry().top() >=
                select->field()->mapToGlobal(QPoint(0, 0)).y() + select->field()->height());

        // Clicking Beta reports it once through the action and closes the pop-up.
        QTest::mouseClick(popup->items().at(2), Qt::LeftButton);
        QCOMPARE(told, (QList<std::optional<QString>>{QStringLiteral("Beta")}));
        QVERIFY(!select->isPopupOpen());
        // Lets pending work run, so the check below would also catch a field that changed late.
        settle();
        // The value is the owner's to change.
        QCOMPARE(shownValue(select), QStringLiteral("Alpha"));
        select->setValue(QStringLiteral("Beta"));
        QCOMPARE(shownValue(select), QStringLiteral("Beta"));
    }

    void keysMoveChooseAndClose() {
        QList<std::optional<QString>> told;
        QPointer<TextSelect> select;
        ControlRoot root([&](QVBoxLayout* page) {
            select =
                makeSelect({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")},
                           std::nullopt, &told);
            page->addWidget(select, 0, Qt::AlignLeft | Qt::AlignTop);
        });
        QCOMPARE(select->field()->valueView(), nullptr);
        select->openPopup();
        OrvSelectPopup* popup = select->popup();
        // Without a value the first item has the focus.
        QVERIFY(popup->items().at(0)->hasFocus());
        // Three presses of Down from the first of three items end on the last, so the third press
        // does not wrap round to the first.
        QTest::keyClick(popup->items().at(0), Qt::Key_Down);
        QTest::keyClick(popup->items().at(1), Qt::Key_Down);
        QTest::keyClick(popup->items().at(2), Qt::Key_Down);
        QVERIFY(popup->items().at(2)->hasFocus());
        QTest::keyClick(popup->items().at(2), Qt::Key_Return);
        QCOMPARE(told, (QList<std::optional<QString>>{QStringLiteral("Three")}));
        QVERIFY(!select->isPopupOpen());

        select->openPopup();
        // Escape closes without a choice, so the list still holds only the earlier Three.
        QTest::keyClick(select->popup(), Qt::Key_Escape);
        QVERIFY(!select->isPopupOpen());
        QCOMPARE(told.size(), 1);
    }

    void thePopupIsAtMost300By300() {
        QList<std::optional<QString>> told;
        QPointer<TextSelect> few;
        QPointer<TextSelect> many;
        // Sixty long names, more than either bound can show, so the pop-up must clip and scroll.
        QStringList long_;
        for (int i = 0; i < 60; ++i) {
            long_ << QStringLiteral("An item with a long name, number %1").arg(i);
        }
        ControlRoot root(
            [&](QVBoxLayout* page) {
                few = makeSelect({QStringLiteral("A")}, std::nullopt, &told);
                many = makeSelect(long_, long_.last(), &told);
                page->addWidget(few, 0, Qt::AlignLeft | Qt::AlignTop);
                page->addWidget(many, 0, Qt::AlignLeft | Qt::AlignTop);
            },
            OrvCustomerSchemes::schemeTolvane(), {600, 400});
        few->openPopup();
        // At least as wide as the select's minimum width.
        QVERIFY(few->popup()->width() >= OrvSelectBase::defaultMinWidth);
        few->closePopup();

        many->openPopup();
        OrvSelectPopup* popup = many->popup();
        QVERIFY(popup->width() <= OrvSelectPopup::maxWidth);
        QVERIFY(popup->height() <= OrvSelectPopup::maxHeight);
        // With this many items the height reaches the bound exactly instead of fitting the
        // content.
        QCOMPARE(popup->height(), OrvSelectPopup::maxHeight);
        // The selected last item was scrolled into sight.
        OrvSelectItemButtonBase* last = popup->items().last();
        QVERIFY(last->hasFocus());
        // The focused last item's rectangle, in pop-up coordinates, must lie fully inside the
        // pop-up, so the item was scrolled into view.
        const QRect inPopup(last->mapTo(popup, QPoint(0, 0)), last->size());
        QVERIFY(popup->rect().contains(inPopup));
    }

    void aDisabledSelectDoesNotOpen() {
        QList<std::optional<QString>> told;
        QPointer<TextSelect> select;
        ControlRoot root([&](QVBoxLayout* page) {
            select = makeSelect({QStringLiteral("One")}, std::nullopt, &told);
            page->addWidget(select, 0, Qt::AlignLeft | Qt::AlignTop);
        });
        // Neither a click on the field nor a direct openPopup call opens a disabled select.
        select->setDisabled(true);
        QTest::mouseClick(select->field(), Qt::LeftButton);
        select->openPopup();
        QVERIFY(!select->isPopupOpen());
        select->setDisabled(false);
        select->openPopup();
        QVERIFY(select->isPopupOpen());
        // Disabling closes an open pop-up.
        select->setDisabled(true);
        QVERIFY(!select->isPopupOpen());
    }
};

QTEST_MAIN(TestOrvSelect)
#include "tst_orv_select.moc"
