/*
 * Passes the theme mode to the base; this scheme stores nothing else.
 */
#include "frame/schemes/orv_form_field_scheme.h"

namespace tallyscope {

OrvFormFieldScheme::OrvFormFieldScheme(OrvThemeMode themeMode)
    : OrvCustomerSchemeExtension(themeMode) {}

} // namespace tallyscope
