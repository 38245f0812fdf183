#include "frame/schemes/orv_sidebar_scheme.h"

namespace tallyscope {

OrvSidebarScheme::OrvSidebarScheme(QColor foreground, QColor hoverBackground,
                                   QColor selectedBackground, QColor selectedForeground,
                                   OrvThemeMode themeMode)
    : OrvCustomerSchemeExtension(themeMode)
    , _foreground(foreground)
    , _hoverBackground(hoverBackground)
    , _selectedBackground(selectedBackground)
    , _selectedForeground(selectedForeground) {}

} // namespace tallyscope
