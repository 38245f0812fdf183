#pragma once

#include "frame/schemes/orv_customer_scheme_extension.h"

namespace tallyscope {

// Settings of form fields; the customer schemes of this application set none.
class OrvFormFieldScheme : public OrvCustomerSchemeExtension {
public:
    static constexpr const char* typeName = "OrvFormFieldScheme";

    explicit OrvFormFieldScheme(OrvThemeMode themeMode = OrvThemeMode::system);
};

} // namespace tallyscope
