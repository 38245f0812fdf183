#pragma once

#include "frame/schemes/orv_customer_scheme_extension.h"

namespace tallyscope {

// Settings of the drawer; the customer schemes of this application set none.
class OrvDrawerScheme : public OrvCustomerSchemeExtension {
public:
    static constexpr const char* typeName = "OrvDrawerScheme";

    explicit OrvDrawerScheme(OrvThemeMode themeMode = OrvThemeMode::system);
};

} // namespace tallyscope
