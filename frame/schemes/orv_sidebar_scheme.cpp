/*
 * Constructs a side bar scheme from four colours, stored as passed, plus the theme mode in the
 * base.
 */
#include "frame/schemes/orv_sidebar_scheme.h"

namespace tallyscope {

OrvSidebarScheme::OrvSidebarScheme(QColor foreground, QColor hoverBackground,
                                   QColor selectedBackground, QColor selectedForeground,
                                   OrvThemeMode themeMode)
    : OrvCustomerSchemeExtension(themeMode)
    , m_foreground(foreground)
    , m_hoverBackground(hoverBackground)
    , m_selectedBackground(selectedBackground)
    , m_selectedForeground(selectedForeground) {}

} // namespace tallyscope
