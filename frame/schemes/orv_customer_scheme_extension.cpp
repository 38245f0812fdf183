#include "frame/schemes/orv_customer_scheme_extension.h"

namespace tallyscope {

OrvCustomerSchemeExtension::OrvCustomerSchemeExtension(OrvThemeMode themeMode)
    : _themeMode(themeMode) {}

OrvCustomerSchemeExtension::~OrvCustomerSchemeExtension() = default;

} // namespace tallyscope
