/*
 * Puts a content widget inside an OrvButtonControl, wraps that in an OrvDisabled, and places it in
 * a zero-margin layout. The mode and colour become three style sheet properties (kind, mode,
 * shape) and, for custom kinds, a fill that the control paints itself. After any setter, applyKind
 * redoes both. refreshFill reads the customer and colour schemes from the tree, so it runs only
 * once the button is in the tree: on rebuild, and on style or palette changes after mounting. A
 * click reaches press, which checks the disabled flag and the action before calling it.
 */
#include "frame/components/control/orv_button.h"

#include "colors/color_extension.h"
#include "frame/components/common/orv_disabled.h"
#include "frame/components/display/orv_icon.h"
#include "frame/components/display/orv_text.h"
#include "frame/context/orv_build_context_extension.h"
#include "frame/models/orv_customer_scheme_model.h"
#include "frame/schemes/orv_customer_schemes.h"
#include "state/orv_provider.h"

#include <QEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace tallyscope {

namespace {

// Hovered custom fills are the colour at 80 % opacity.
constexpr double hoverOpacity = 0.8;

// The hovered colour is the same colour passed through scaleAlpha with 0.8, which is where the 80
// % hover rule above comes from.
OrvButtonControl::Fill fillOf(const QColor& color) {
    return {color, scaleAlpha(color, hoverOpacity)};
}

} // namespace

OrvButton::OrvButton(QWidget* child, Settings settings, QWidget* parent)
    : OrvComponent(parent)
    , m_settings(std::move(settings))
    , m_control(new OrvButtonControl(child))
    , m_disabled(new OrvDisabled(m_settings.disabled, m_control)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_disabled);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_control->setCursor(Qt::PointingHandCursor);
    m_control->setAutoDefault(false);
    // This is set only here, from the child given at construction.
    m_control->setProperty("orvContent", qobject_cast<OrvIcon*>(child) != nullptr
                                             ? QStringLiteral("icon")
                                             : QStringLiteral("other"));
    // At construction the button is not yet in the tree, so this sets only the style properties;
    // the fill follows on rebuild.
    applyKind();
    connect(m_control, &QPushButton::clicked, this, [this] { press(); });
}

OrvButton* OrvButton::icon(OrvIcons icon, Action action, bool disabled, QWidget* parent) {
    return new OrvButton(
        new OrvIcon(icon),
        {.mode = OrvButtonMode::icon, .onPressed = std::move(action), .disabled = disabled},
        parent);
}

// With no colour, kindOf maps filled to "primary" and customFill gives nothing, so the style sheet
// draws this like a primary button.
OrvButton* OrvButton::filled(const QString& text, Action action, QWidget* parent) {
    return new OrvButton(new OrvText(text),
                         {.mode = OrvButtonMode::filled, .onPressed = std::move(action)}, parent);
}

// Several modes share a kind and differ only in their mode or shape property; for example,
// outlineCircle gives kind "outline" and shape "circle". Filled counts as "custom" only when a
// colour is given.
QString OrvButton::kindOf(OrvButtonMode mode, bool hasColor) {
    switch (mode) {
    case OrvButtonMode::card:
        return QStringLiteral("card");
    case OrvButtonMode::destructive:
        return QStringLiteral("destructive");
    case OrvButtonMode::filled:
        return hasColor ? QStringLiteral("custom") : QStringLiteral("primary");
    case OrvButtonMode::text:
    case OrvButtonMode::flat:
        return QStringLiteral("text");
    case OrvButtonMode::ghost:
        return QStringLiteral("ghost");
    case OrvButtonMode::icon:
    case OrvButtonMode::outline:
    case OrvButtonMode::outlineCircle:
        return QStringLiteral("outline");
    case OrvButtonMode::link:
        return QStringLiteral("link");
    case OrvButtonMode::primary:
        return QStringLiteral("primary");
    case OrvButtonMode::secondary:
        return QStringLiteral("secondary");
    case OrvButtonMode::warning:
    case OrvButtonMode::circle:
    case OrvButtonMode::danger:
    case OrvButtonMode::success:
    case OrvButtonMode::confirm:
        return QStringLiteral("custom");
    }
    // This is reached only for a value outside the enumerators, since every case returns.
    return QStringLiteral("primary");
}

bool OrvButton::isCircle(OrvButtonMode mode) {
    return mode == OrvButtonMode::circle || mode == OrvButtonMode::outlineCircle;
}

// Each mode that kindOf maps to "custom" gets a fill here, and every other mode gets nothing, so
// the style sheet's background is never painted over. Status modes take the customer scheme's
// colour. Circle takes the given colour, or else the colour scheme's primary.
std::optional<OrvButtonControl::Fill> OrvButton::customFill(OrvButtonMode mode,
                                                            std::optional<QColor> color,
                                                            const OrvColorScheme& scheme,
                                                            const OrvCustomerScheme& customer) {
    switch (mode) {
    case OrvButtonMode::warning:
        return fillOf(customer.warningColor());
    case OrvButtonMode::circle:
        return fillOf(color.value_or(scheme.primary()));
    case OrvButtonMode::filled:
        return color ? std::optional(fillOf(*color)) : std::nullopt;
    case OrvButtonMode::danger:
        return fillOf(customer.dangerColor());
    case OrvButtonMode::success:
        return fillOf(customer.successColor());
    case OrvButtonMode::confirm:
        return fillOf(customer.confirmColor());
    default:
        return std::nullopt;
    }
}

void OrvButton::setMode(OrvButtonMode mode) {
    // An unchanged mode returns early, which avoids repolishing the control.
    if (mode == m_settings.mode) {
        return;
    }
    m_settings.mode = mode;
    applyKind();
}

void OrvButton::setColor(std::optional<QColor> color) {
    if (color == m_settings.color) {
        return;
    }
    m_settings.color = std::move(color);
    applyKind();
}

// Nothing needs redrawing here; press reads the action when the press happens.
void OrvButton::setOnPressed(Action action) {
    m_settings.onPressed = std::move(action);
}

// The flag kept here guards press, and the OrvDisabled dims the control and blocks its input; both
// must change together.
void OrvButton::setDisabled(bool disabled) {
    m_settings.disabled = disabled;
    m_disabled->setDisabled(disabled);
}

void OrvButton::applyKind() {
    const QString kind = kindOf(m_settings.mode, m_settings.color.has_value());
    const QString mode = orvButtonModeName(m_settings.mode);
    const QString shape =
        isCircle(m_settings.mode) ? QStringLiteral("circle") : QStringLiteral("rectangle");
    // The control is repolished only when one of the three properties actually changed.
    if (m_control->property("orvKind").toString() != kind ||
        m_control->property("orvMode").toString() != mode ||
        m_control->property("orvShape").toString() != shape) {
        m_control->setProperty("orvKind", kind);
        m_control->setProperty("orvMode", mode);
        m_control->setProperty("orvShape", shape);
        // The style sheet matches properties only when the widget is polished again; before
        // its first polish there is nothing to redo.
        if (m_control->testAttribute(Qt::WA_WState_Polished)) {
            // Unpolish and polish make the style sheet match the new properties; updateGeometry
            // then lets layouts pick up a size that may have changed with the kind.
            m_control->style()->unpolish(m_control);
            m_control->style()->polish(m_control);
            m_control->updateGeometry();
        }
    }
    // Before the button is in the tree there are no schemes to read, so the fill waits for
    // rebuild.
    if (isInTree()) {
        refreshFill();
    }
}

void OrvButton::refreshFill() {
    // Outside an application root (a lone button) the maker's status colours apply.
    const auto* model = maybeOf<OrvCustomerSchemeModel>(this);
    const OrvCustomerScheme customer =
        model != nullptr ? model->scheme() : OrvCustomerSchemes::schemeTolvane();
    m_control->setCustomFill(
        customFill(m_settings.mode, m_settings.color, colorScheme(this), customer));
}

void OrvButton::rebuild() {
    refreshFill();
}

void OrvButton::changeEvent(QEvent* event) {
    // A new theme: the fill of a custom style follows the scheme.
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) &&
        isMounted()) {
        refreshFill();
    }
    OrvComponent::changeEvent(event);
}

void OrvButton::press() {
    // With the flag set or no action given, the press does nothing, even if the click reached the
    // control.
    if (m_settings.disabled || !m_settings.onPressed) {
        return;
    }
    // The action may delete this button (a page closing): keep a copy of it.
    const Action action = m_settings.onPressed;
    action();
}

} // namespace tallyscope
