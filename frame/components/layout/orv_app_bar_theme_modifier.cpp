#include "frame/components/layout/orv_app_bar_theme_modifier.h"

#include "colors/color_extension.h"
#include "frame/models/orv_customer_scheme_model.h"
#include "frame/navigation/orv_navigator_key.h"
#include "frame/schemes/orv_customer_schemes.h"
#include "frame/themes/orv_color_scheme.h"
#include "frame/themes/orv_theme.h"
#include "frame/themes/orv_theme_holder.h"

#include <QEvent>
#include <QVBoxLayout>

namespace tallyscope {

namespace {

// Muted colours in a primary bar: the primary lightened by this much, and the primary
// foreground at this alpha.
constexpr int mutedLightening = 175;
constexpr int mutedForegroundAlpha = 200;

std::shared_ptr<const OrvThemeData> defaultTheme() {
    static const auto theme = std::make_shared<const OrvThemeData>();
    return theme;
}

OrvColorScheme orvScheme(const ToolkitColorScheme& scheme) {
    if (const auto* orv = dynamic_cast<const OrvColorScheme*>(&scheme)) {
        return *orv;
    }
    return OrvColorScheme::fromColorScheme(scheme);
}

// The theme of the outermost holder above context: the root's, where no navigator is attached.
std::shared_ptr<const OrvThemeData> outermostTheme(const QWidget* context) {
    std::shared_ptr<const OrvThemeData> found;
    for (auto* node = OrvProvider<OrvThemeHolder>::findNode(context); node != nullptr;
         node = OrvProvider<OrvThemeHolder>::findNode(node)) {
        found = node->value().data();
    }
    return found;
}

} // namespace

OrvAppBarThemeModifier::OrvAppBarThemeModifier(QWidget* child,
                                               std::optional<OrvWidgetContext> context,
                                               QWidget* parent)
    : OrvComponent(parent)
    , m_child(child)
    , m_explicitContext(context) {
    // Owned from the start; placed when the modifier knows where it stands.
    if (child != nullptr) {
        child->setParent(this);
    }
}

OrvThemeData OrvAppBarThemeModifier::appBarTheme(const OrvThemeData& outer,
                                                 const OrvCustomerScheme& customer) {
    const OrvColorScheme scheme = orvScheme(*outer.colorScheme);
    OrvThemeData data = outer;
    if (customer.appBarColoredTextOnly()) {
        const OrvColorScheme same = scheme.copyWith({
            .background = [&] { return std::optional(scheme.background()); },
            .foreground = [&] { return std::optional(scheme.foreground()); },
            .muted = [&] { return std::optional(scheme.muted()); },
            .mutedForeground = [&] { return std::optional(scheme.mutedForeground()); },
        });
        data = outer.withColorScheme(same);
        data.textColor = scheme.foreground();
        data.iconColor = scheme.foreground();
    } else {
        const QColor primary = scheme.primary();
        const QColor onPrimary = scheme.primaryForeground();
        QColor mutedForeground = onPrimary;
        mutedForeground.setAlpha(mutedForegroundAlpha);
        const OrvColorScheme bar = scheme.copyWith({
            .card = [&] { return std::optional(primary); },
            .foreground = [&] { return std::optional(onPrimary); },
            .muted = [&] { return std::optional(lighten(primary, mutedLightening)); },
            .mutedForeground = [&] { return std::optional(mutedForeground); },
        });
        data = outer.withColorScheme(bar);
        data.textColor = onPrimary;
        data.iconColor = onPrimary;
    }
    // Icons in the bar take the medium size unless given one.
    data.iconSize = data.iconTheme.medium;
    return data;
}

std::shared_ptr<const OrvThemeData> OrvAppBarThemeModifier::theme() const {
    return m_holder != nullptr ? OrvProvider<OrvThemeHolder>::servingAt(m_holder).data() : nullptr;
}

void OrvAppBarThemeModifier::initState() {
    if (m_explicitContext) {
        m_context = *m_explicitContext;
    } else {
        m_context = maybeOf<OrvWidgetContext>(this).value_or(OrvWidgetContext::app);
    }
    if (m_context != OrvWidgetContext::appbar) {
        setView(m_child);
        return;
    }
    // The child joins the holder once the bar's look is on it: moving a subtree below a widget
    // restyles all of it, and so does setting that widget's style sheet, so the child is
    // restyled once, not on each step.
    auto* slot = new QWidget;
    auto* slotLayout = new QVBoxLayout(slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    m_holder = new OrvProvider<OrvThemeHolder>(
        {.create = [](QWidget*) { return std::make_unique<OrvThemeHolder>(); }}, slot);
    setView(m_holder);
    apply();
    slotLayout->addWidget(m_child);
}

std::shared_ptr<const OrvThemeData> OrvAppBarThemeModifier::sourceTheme() const {
    std::shared_ptr<const OrvThemeData> theme;
    if (m_explicitContext) {
        if (QWidget* root = navigatorKey().currentContext()) {
            theme = OrvTheme::maybeOf(root);
        }
        if (!theme) {
            theme = outermostTheme(this);
        }
    } else {
        theme = OrvTheme::maybeOf(this);
    }
    return theme ? theme : defaultTheme();
}

void OrvAppBarThemeModifier::apply() {
    m_source = sourceTheme();
    if (m_explicitContext) {
        OrvTheme::apply(m_holder, *m_source);
        return;
    }
    const auto* model = maybeOf<OrvCustomerSchemeModel>(this);
    const OrvCustomerScheme customer =
        model != nullptr ? model->scheme() : OrvCustomerSchemes::schemeTolvane();
    OrvTheme::apply(m_holder, appBarTheme(*m_source, customer));
}

void OrvAppBarThemeModifier::changeEvent(QEvent* event) {
    // The theme above was applied anew (its palette and style sheet reach every widget below):
    // derive the bar's look from it again. Applying to the holder below sends nothing here.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) &&
        m_holder != nullptr && isInTree() && sourceTheme() != m_source) {
        apply();
    }
    OrvComponent::changeEvent(event);
}

} // namespace tallyscope
