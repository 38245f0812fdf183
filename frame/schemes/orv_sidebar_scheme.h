#pragma once

#include "frame/schemes/orv_customer_scheme_extension.h"

#include <QColor>

namespace tallyscope {

// Colours of the side bar: its items, a hovered item and the selected item.
class OrvSidebarScheme : public OrvCustomerSchemeExtension {
public:
    static constexpr const char* typeName = "OrvSidebarScheme";

    OrvSidebarScheme(QColor foreground, QColor hoverBackground, QColor selectedBackground,
                     QColor selectedForeground, OrvThemeMode themeMode = OrvThemeMode::system);

    QColor foreground() const { return _foreground; }
    QColor hoverBackground() const { return _hoverBackground; }
    QColor selectedBackground() const { return _selectedBackground; }
    QColor selectedForeground() const { return _selectedForeground; }

private:
    QColor _foreground;
    QColor _hoverBackground;
    QColor _selectedBackground;
    QColor _selectedForeground;
};

} // namespace tallyscope
