/*
 * Keeps a selected flag mirrored in the orvSelected property so style sheet rules on that property
 * can restyle the item, polishing it again so a change shows.
 */
#include "frame/components/form/orv_select_item_button.h"

#include <QStyle>

namespace tallyscope {

OrvSelectItemButtonBase::OrvSelectItemButtonBase(QWidget* child, QWidget* parent)
    : OrvContentButton(child, parent) {
    setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignJustify);
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setProperty("orvSelected", false);
}

void OrvSelectItemButtonBase::setSelected(bool selected) {
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    setProperty("orvSelected", selected);
    // An unpolished button gets the property on its first polish anyway.
    if (testAttribute(Qt::WA_WState_Polished)) {
        style()->unpolish(this);
        style()->polish(this);
    }
}

} // namespace tallyscope
