/*
 * Declares an extension with four required side bar colours; unlike the drawer menu item scheme,
 * none is optional.
 */
#pragma once

#include "frame/schemes/orv_customer_scheme_extension.h"

#include <QColor>

namespace tallyscope {

// Colours of the side bar: its items, a hovered item and the selected item.
class OrvSidebarScheme : public OrvCustomerSchemeExtension {
public:
    // Used by OrvCustomerScheme::ext to name the type when a scheme lacks a side bar scheme.
    static constexpr const char* typeName = "OrvSidebarScheme";

    // No defaults for the colours, so every construction site must supply all four.
    OrvSidebarScheme(QColor foreground, QColor hoverBackground, QColor selectedBackground,
                     QColor selectedForeground, OrvThemeMode themeMode = OrvThemeMode::system);

    QColor foreground() const { return m_foreground; }
    QColor hoverBackground() const { return m_hoverBackground; }
    QColor selectedBackground() const { return m_selectedBackground; }
    QColor selectedForeground() const { return m_selectedForeground; }

private:
    QColor m_foreground;
    QColor m_hoverBackground;
    QColor m_selectedBackground;
    QColor m_selectedForeground;
};

} // namespace tallyscope
