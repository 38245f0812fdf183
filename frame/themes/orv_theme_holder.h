#pragma once

#include "frame/themes/orv_theme_data.h"

#include <memory>

namespace tallyscope {

// The theme of a subtree. A provider offers it (OrvProvider<OrvThemeHolder>), components below
// read it with OrvTheme::of, and OrvTheme::apply replaces its data together with the subtree's
// palette and style sheet. An inner provider gives its subtree (an app bar) a theme of its own.
class OrvThemeHolder {
public:
    // Holds the default theme.
    OrvThemeHolder();
    explicit OrvThemeHolder(OrvThemeData data);

    OrvThemeHolder(const OrvThemeHolder&) = delete;
    OrvThemeHolder& operator=(const OrvThemeHolder&) = delete;

    // Shared, so a reader may keep the theme it read while a newer one is applied.
    std::shared_ptr<const OrvThemeData> data() const { return m_data; }
    // A theme without a colour scheme gets the default one.
    void setData(OrvThemeData data);

private:
    std::shared_ptr<const OrvThemeData> m_data;
};

} // namespace tallyscope
