/*
 * A content button whose content is a row holding an optional value view on the left and the
 * chevron icon on the right. The slot before the icon holds either the value view or a stretch,
 * never both, so the icon stays at the right edge in both cases. Side margins and spacing follow
 * the theme's scaling and gap and are worked out again on each style change.
 */
#include "frame/components/form/orv_select_field.h"

#include "frame/components/display/orv_icon.h"
#include "frame/themes/orv_theme.h"

#include <QEvent>
#include <QHBoxLayout>

#include <cmath>

namespace tallyscope {

OrvSelectField::OrvSelectField(QWidget* parent)
    : OrvContentButton(nullptr, parent)
    , m_row(new QWidget)
    , m_layout(new QHBoxLayout(m_row))
    , m_expand(new OrvIcon(OrvIcons::chevronDown)) {
    m_layout->addStretch(1);
    m_layout->addWidget(m_expand, 0, Qt::AlignVCenter);
    setContent(m_row);
    setContentAlignment(Qt::Alignment());
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    refreshMargins();
}

void OrvSelectField::setValueView(QWidget* value) {
    // Passing the current view again is a no-op, so it is not deleted.
    if (value == m_value) {
        return;
    }
    if (m_value != nullptr) {
        m_layout->removeWidget(m_value);
        // Hidden at once so it leaves the row now, though deletion waits for the event loop.
        m_value->hide();
        m_value->deleteLater();
    }
    m_value = value;
    if (value != nullptr) {
        m_layout->insertWidget(0, value, 1, Qt::AlignLeft | Qt::AlignVCenter);
        // The stretch keeps an empty field's icon at the end; a value takes its place.
        if (auto* stretch = m_layout->itemAt(1); stretch != nullptr && stretch->spacerItem()) {
            m_layout->removeItem(stretch);
            delete stretch;
        }
    } else if (m_layout->count() == 1) {
        m_layout->insertStretch(0, 1);
    }
    updateGeometry();
}

void OrvSelectField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange) {
        refreshMargins();
    }
    OrvContentButton::changeEvent(event);
}

void OrvSelectField::refreshMargins() {
    const OrvThemeData theme = OrvTheme::of(this);
    // Scaling 1.25 gives 15 pixels; 1.1 gives 13.2, rounded to 13.
    const int x = static_cast<int>(std::lround(12 * theme.scaling));
    m_layout->setContentsMargins(x, 0, x, 0);
    m_layout->setSpacing(static_cast<int>(std::lround(theme.gap * theme.scaling)));
}

} // namespace tallyscope
