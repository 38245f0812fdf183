#include "frame/components/common/orv_disabled.h"

#include "frame/components/common/orv_inherited_opacity.h"
#include "frame/models/orv_customer_scheme_model.h"
#include "state/orv_provider.h"

#include <QEvent>
#include <QVBoxLayout>

namespace tallyscope {

OrvDisabled::OrvDisabled(bool disabled, QWidget* child, QWidget* parent)
    : OrvComponent(parent)
    , m_marker(new OrvInheritedOpacity(child))
    , m_disabled(disabled) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_marker);
    // Input is blocked from the start; the opacity needs the tree and follows on mounting.
    m_marker->setEnabled(!disabled);
}

void OrvDisabled::setDisabled(bool disabled) {
    if (disabled == m_disabled) {
        return;
    }
    m_disabled = disabled;
    m_marker->setEnabled(!disabled);
    if (isInTree()) {
        refresh();
    }
}

QWidget* OrvDisabled::child() const {
    return m_marker->child();
}

bool OrvDisabled::dims() const {
    return m_marker->opacity().has_value();
}

void OrvDisabled::rebuild() {
    refresh();
}

void OrvDisabled::changeEvent(QEvent* event) {
    // Moved below or away from a dimming marker.
    if (event->type() == QEvent::ParentChange && isInTree()) {
        refresh();
    }
    OrvComponent::changeEvent(event);
}

void OrvDisabled::refresh() {
    const bool dim = m_disabled && OrvInheritedOpacity::nearest(this) == nullptr;
    const std::optional<double> opacity = dim ? std::optional(disabledOpacity()) : std::nullopt;
    if (opacity == m_marker->opacity()) {
        return;
    }
    m_marker->setOpacity(opacity);
    // Pre-order, so each one below sees the markers between it and this one already settled.
    const auto below = m_marker->findChildren<OrvDisabled*>();
    for (OrvDisabled* inner : below) {
        if (inner->isInTree()) {
            inner->refresh();
        }
    }
}

double OrvDisabled::disabledOpacity() const {
    if (const auto* model = maybeOf<OrvCustomerSchemeModel>(this)) {
        return model->scheme().disabledOpacity();
    }
    return OrvCustomerScheme::Settings{}.disabledOpacity;
}

} // namespace tallyscope
