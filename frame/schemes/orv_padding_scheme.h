#pragma once

#include "frame/schemes/orv_customer_scheme_extension.h"

namespace tallyscope {

// The standard padding, in logical pixels, used as the inset of page content.
class OrvPaddingScheme : public OrvCustomerSchemeExtension {
public:
    static constexpr const char* typeName = "OrvPaddingScheme";

    explicit OrvPaddingScheme(double padding = 20, OrvThemeMode themeMode = OrvThemeMode::system);

    double padding() const { return m_padding; }

private:
    double m_padding;
};

} // namespace tallyscope
