/*
 * Wraps one child in a zero-margin layout and dims it through a Qt opacity graphics effect that
 * exists only while an opacity is set; nearest walks up the parent widgets to find a marker that
 * currently dims, which lets an OrvDisabled skip dimming again below one.
 */
#include "frame/components/common/orv_inherited_opacity.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

namespace tallyscope {

OrvInheritedOpacity::OrvInheritedOpacity(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_child(child) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child != nullptr) {
        layout->addWidget(child);
    }
}

void OrvInheritedOpacity::setOpacity(std::optional<double> opacity) {
    if (opacity == m_opacity) {
        return;
    }
    m_opacity = opacity;
    if (!opacity) {
        // Also deletes the effect: a widget without one paints directly, not through a pixmap.
        setGraphicsEffect(nullptr);
        return;
    }
    // An opacity effect already installed is reused, so going from one opacity to another only
    // changes its value.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect;
        setGraphicsEffect(effect);
    }
    effect->setOpacity(*opacity);
}

const OrvInheritedOpacity* OrvInheritedOpacity::nearest(const QWidget* context) {
    // The walk starts at the parent, so a marker passed as context never finds itself; a null
    // context gives null.
    for (const QWidget* w = context != nullptr ? context->parentWidget() : nullptr; w != nullptr;
         w = w->parentWidget()) {
        // A marker without an opacity is passed over, and the search goes on to one further up.
        if (const auto* marker = qobject_cast<const OrvInheritedOpacity*>(w);
            marker != nullptr && marker->m_opacity) {
            return marker;
        }
    }
    return nullptr;
}

} // namespace tallyscope
