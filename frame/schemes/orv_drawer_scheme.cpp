/*
 * Passes the theme mode to the base; this scheme stores nothing else.
 */
#include "frame/schemes/orv_drawer_scheme.h"

namespace tallyscope {

OrvDrawerScheme::OrvDrawerScheme(OrvThemeMode themeMode)
    : OrvCustomerSchemeExtension(themeMode) {}

} // namespace tallyscope
