/*
 * Constructs the optional selected-item colours of a drawer menu item on top of the base's theme
 * mode.
 */
#include "frame/schemes/orv_drawer_menu_item_scheme.h"

#include <utility>

namespace tallyscope {

// An empty optional stays empty rather than taking a default colour.
OrvDrawerMenuItemScheme::OrvDrawerMenuItemScheme(std::optional<QColor> selectedBackground,
                                                 std::optional<QColor> selectedForeground,
                                                 OrvThemeMode themeMode)
    : OrvCustomerSchemeExtension(themeMode)
    , m_selectedBackground(std::move(selectedBackground))
    , m_selectedForeground(std::move(selectedForeground)) {}

} // namespace tallyscope
