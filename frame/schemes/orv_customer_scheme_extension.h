#pragma once

#include "frame/themes/orv_theme_mode.h"

namespace tallyscope {

// Base of the per-component settings a customer scheme carries, each for one theme mode.
class OrvCustomerSchemeExtension {
public:
    explicit OrvCustomerSchemeExtension(OrvThemeMode themeMode = OrvThemeMode::system);
    virtual ~OrvCustomerSchemeExtension();

    OrvThemeMode themeMode() const { return m_themeMode; }

private:
    OrvThemeMode m_themeMode;
};

} // namespace tallyscope
