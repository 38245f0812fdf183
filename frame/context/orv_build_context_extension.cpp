/*
 * Helpers that read theme, scheme and context values from a widget's place in the tree.
 * paddingScheme chains customerScheme and ext, so it needs an OrvCustomerSchemeModel and an
 * OrvDarkModeModel above the context.
 */
#include "frame/context/orv_build_context_extension.h"

#include "frame/models/orv_customer_scheme_model.h"
#include "frame/themes/orv_theme.h"

namespace tallyscope {

OrvColorScheme colorScheme(const QWidget* context) {
    const std::shared_ptr<const ToolkitColorScheme> scheme = OrvTheme::of(context).colorScheme;
    // Either way a copy is returned; the conversion runs only for schemes of another type.
    if (const auto* orv = dynamic_cast<const OrvColorScheme*>(scheme.get())) {
        return *orv;
    }
    return OrvColorScheme::fromColorScheme(*scheme);
}

const OrvCustomerScheme& customerScheme(const QWidget* context) {
    return of<OrvCustomerSchemeModel>(context).scheme();
}

std::shared_ptr<const OrvPaddingScheme> paddingScheme(const QWidget* context) {
    return ext<OrvPaddingScheme>(customerScheme(context), context);
}

OrvWidgetContext widgetContext(const QWidget* context) {
    return of<OrvWidgetContext>(context);
}

} // namespace tallyscope
