/*
 * Declares an extension holding two optional colours for a selected drawer menu item.
 */
#pragma once

#include "frame/schemes/orv_customer_scheme_extension.h"

#include <QColor>

#include <optional>

namespace tallyscope {

// Colours of a selected drawer menu item; absent colours fall back to the colour scheme.
class OrvDrawerMenuItemScheme : public OrvCustomerSchemeExtension {
public:
    // Named in the std::out_of_range text when OrvCustomerScheme::ext finds no scheme of this
    // type.
    static constexpr const char* typeName = "OrvDrawerMenuItemScheme";

    // With no arguments both colours are absent and the mode is system.
    explicit OrvDrawerMenuItemScheme(std::optional<QColor> selectedBackground = std::nullopt,
                                     std::optional<QColor> selectedForeground = std::nullopt,
                                     OrvThemeMode themeMode = OrvThemeMode::system);

    const std::optional<QColor>& selectedBackground() const { return m_selectedBackground; }
    const std::optional<QColor>& selectedForeground() const { return m_selectedForeground; }

private:
    std::optional<QColor> m_selectedBackground;
    std::optional<QColor> m_selectedForeground;
};

} // namespace tallyscope
