/*
 * Stores the padding value as given, and the theme mode in the base.
 */
#include "frame/schemes/orv_padding_scheme.h"

namespace tallyscope {

OrvPaddingScheme::OrvPaddingScheme(double padding, OrvThemeMode themeMode)
    : OrvCustomerSchemeExtension(themeMode)
    , m_padding(padding) {}

} // namespace tallyscope
