/*
 * Holds one customer's typography, app-bar flag, extensions and settings, and turns them into the
 * theme data for a given colour scheme.
 */
#include "frame/schemes/orv_customer_scheme.h"

#include "frame/themes/orv_color_scheme.h"

#include <utility>

namespace tallyscope {

// Delegates with a default-constructed Settings, so radius 0.5, scaling 1 and the OrvStatusColors
// defaults apply.
OrvCustomerScheme::OrvCustomerScheme(OrvTypography typography, bool appBarColoredTextOnly,
                                     Extensions extensions)
    : OrvCustomerScheme(std::move(typography), appBarColoredTextOnly, std::move(extensions),
                        Settings{}) {}

OrvCustomerScheme::OrvCustomerScheme(OrvTypography typography, bool appBarColoredTextOnly,
                                     Extensions extensions, Settings settings)
    : m_typography(std::move(typography))
    , m_appBarColoredTextOnly(appBarColoredTextOnly)
    , m_extensions(std::move(extensions))
    , m_settings(std::move(settings)) {}

OrvThemeData OrvCustomerScheme::themeData(const OrvColorScheme& colorScheme) const {
    OrvThemeData data;
    // The theme data owns its own copy of the colour scheme, shared by any copies of this
    // OrvThemeData.
    data.colorScheme = std::make_shared<OrvColorScheme>(colorScheme);
    data.typography = m_typography;
    data.scaling = m_settings.scaling;
    data.status.success = m_settings.successColor;
    data.status.warning = m_settings.warningColor;
    data.status.danger = m_settings.dangerColor;
    return data;
}

} // namespace tallyscope
