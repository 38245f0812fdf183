/*
 * Stores the theme mode; the out-of-line virtual destructor lets derived schemes be deleted
 * through the base.
 */
#include "frame/schemes/orv_customer_scheme_extension.h"

namespace tallyscope {

OrvCustomerSchemeExtension::OrvCustomerSchemeExtension(OrvThemeMode themeMode)
    : m_themeMode(themeMode) {}

OrvCustomerSchemeExtension::~OrvCustomerSchemeExtension() = default;

} // namespace tallyscope
