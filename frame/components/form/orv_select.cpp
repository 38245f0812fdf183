/*
 * Joins a field button to a pop-up built on demand from the subclass's item count, item factory
 * and selection test. Clicking the field toggles the pop-up; a chosen index closes it first and
 * only then reaches choose. m_popup is a QPointer that the pop-up's close callback clears, so
 * isPopupOpen follows whether a pop-up is still open. The field's value view is made anew by
 * makeValueView on each rebuild and refreshValue.
 */
#include "frame/components/form/orv_select.h"

#include "frame/components/common/orv_disabled.h"
#include "frame/components/form/orv_select_field.h"
#include "frame/components/form/orv_select_popup.h"
#include "state/orv_provider.h"

#include <QVBoxLayout>

namespace tallyscope {

OrvSelectBase::OrvSelectBase(bool disabled, int minWidth, QWidget* parent)
    : OrvComponent(parent)
    , m_field(new OrvSelectField)
    , m_disabled(new OrvDisabled(disabled, m_field))
    , m_minWidth(minWidth) {
    m_field->setMinimumWidth(minWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout holds the disabled wrapper, which carries the field.
    layout->addWidget(m_disabled);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_field, &QPushButton::clicked, this, [this] {
        if (isPopupOpen()) {
            closePopup();
        } else {
            openPopup();
        }
    });
}

bool OrvSelectBase::isDisabled() const {
    return m_disabled->isDisabled();
}

void OrvSelectBase::setDisabled(bool disabled) {
    m_disabled->setDisabled(disabled);
    if (disabled) {
        closePopup();
    }
}

void OrvSelectBase::initState() {
    // Read once when the state starts; without a context above, the select counts as in the app.
    m_context = maybeOf<OrvWidgetContext>(this).value_or(OrvWidgetContext::app);
}

void OrvSelectBase::rebuild() {
    refreshValue();
}

void OrvSelectBase::refreshValue() {
    m_field->setValueView(makeValueView());
}

void OrvSelectBase::openPopup() {
    // Refused while one is open, while disabled, and before the select hangs in the tree.
    if (isPopupOpen() || isDisabled() || !isInTree()) {
        return;
    }
    QList<OrvSelectItemButtonBase*> items;
    const int count = itemCount();
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        OrvSelectItemButtonBase* item = makeItem(i);
        item->setSelected(isSelectedItem(i));
        items << item;
    }
    auto* popup = new OrvSelectPopup(std::move(items), m_context, this);
    m_popup = popup;
    popup->setOnChosen([this](int index) { pick(index); });
    popup->setOnClosed([this, popup] {
        // Clears m_popup only if it still names this pop-up, so a later one is not forgotten.
        if (m_popup == popup) {
            m_popup = nullptr;
        }
        // Closing may start inside the pop-up's own event handling.
        popup->deleteLater();
    });
    popup->showBelow(m_field, m_minWidth);
}

void OrvSelectBase::closePopup() {
    if (OrvSelectPopup* popup = m_popup.data()) {
        popup->close();
    }
}

void OrvSelectBase::pick(int index) {
    // Closing runs the close callback; if the select is gone afterwards, choose is skipped.
    // Closing first means the change action runs with no pop-up open.
    const QPointer<OrvSelectBase> self(this);
    closePopup();
    if (self) {
        choose(index);
    }
}

} // namespace tallyscope
