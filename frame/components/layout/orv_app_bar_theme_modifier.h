#pragma once

#include "frame/models/orv_widget_context.h"
#include "frame/themes/orv_theme_data.h"
#include "state/orv_component.h"
#include "state/orv_provider.h"

#include <memory>
#include <optional>

namespace tallyscope {

class OrvCustomerScheme;
class OrvThemeHolder;

// Gives what it encloses the look of the app bar, when it stands in one. Outside the app bar it
// shows its child unchanged. Inside, by the customer scheme: coloured text only (the bar keeps
// the card colour), or the primary colour as the bar's background with text and icons in the
// primary foreground colour.
//
// Given the app-bar context explicitly (a select's pop-up opened from the bar), it gives its
// child the root's look instead, taken through navigatorKey, so a pop-up from the bar looks like
// the rest of the application. For Qt that means the palette and style sheet of the root
// window's theme on the child, not the bar's.
//
// The look follows the theme: when the theme above changes (dark mode), it is derived again.
class OrvAppBarThemeModifier : public OrvComponent {
    Q_OBJECT

public:
    explicit OrvAppBarThemeModifier(QWidget* child,
                                    std::optional<OrvWidgetContext> context = std::nullopt,
                                    QWidget* parent = nullptr);

    // The theme inside an app bar, from the theme around it.
    static OrvThemeData appBarTheme(const OrvThemeData& outer, const OrvCustomerScheme& customer);

    QWidget* child() const { return m_child; }
    // The context it acts on: the explicit one, else the provided one (app where none is).
    OrvWidgetContext effectiveContext() const { return m_context; }
    // Whether it gives its child a look of its own.
    bool modifies() const { return m_holder != nullptr; }
    // The theme it gives its child, while it does.
    std::shared_ptr<const OrvThemeData> theme() const;

protected:
    void initState() override;
    void changeEvent(QEvent* event) override;

private:
    // The theme the look is derived from: the root's, or the one around the modifier.
    std::shared_ptr<const OrvThemeData> sourceTheme() const;
    void apply();

    QWidget* m_child;
    std::optional<OrvWidgetContext> m_explicitContext;
    OrvWidgetContext m_context = OrvWidgetContext::app;
    OrvProvider<OrvThemeHolder>* m_holder = nullptr;
    std::shared_ptr<const OrvThemeData> m_source;
};

} // namespace tallyscope
