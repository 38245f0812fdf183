/*
 * Builds the two shipped customer schemes anew on each call, each with exactly one extension of
 * each of the five types, all for OrvThemeMode::system.
 */
#include "frame/schemes/orv_customer_schemes.h"

#include "frame/schemes/orv_drawer_menu_item_scheme.h"
#include "frame/schemes/orv_drawer_scheme.h"
#include "frame/schemes/orv_form_field_scheme.h"
#include "frame/schemes/orv_padding_scheme.h"
#include "frame/schemes/orv_sidebar_scheme.h"

#include <memory>

namespace tallyscope {

namespace {

// fromRgba reads the top byte of the value as alpha, which QColor's QRgb constructor would ignore.
QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

} // namespace

OrvCustomerScheme OrvCustomerSchemes::_schemeTolvane() {
    OrvCustomerScheme::Settings settings;
    // Matches the 0.8 that scales the Geist type scale below, so sizes and text shrink together.
    settings.scaling = 0.8;
    return OrvCustomerScheme(
        OrvTypography::geist().scale(0.8), false,
        {
            std::make_shared<OrvPaddingScheme>(20),
            std::make_shared<OrvFormFieldScheme>(),
            std::make_shared<OrvDrawerScheme>(),
            std::make_shared<OrvDrawerMenuItemScheme>(argb(0xFF005CB2), argb(0xFFF8FAFC)),
            std::make_shared<OrvSidebarScheme>(argb(0xFF005CB2), argb(0xFFE0E7FF), argb(0xFF005CB2),
                                               argb(0xFFFFFFFF)),
        },
        settings);
}

// Default settings, unscaled Geist, coloured app-bar text only, and a drawer menu item without
// colours, so it falls back to the colour scheme.
OrvCustomerScheme OrvCustomerSchemes::_schemeNeutral() {
    return OrvCustomerScheme(
        OrvTypography::geist(), true,
        {
            std::make_shared<OrvPaddingScheme>(20),
            std::make_shared<OrvFormFieldScheme>(),
            std::make_shared<OrvDrawerScheme>(),
            std::make_shared<OrvDrawerMenuItemScheme>(),
            std::make_shared<OrvSidebarScheme>(argb(0xFF1A1A1A), argb(0xFFB3B3B3), argb(0xFF1A1A1A),
                                               argb(0xFFFFFFFF)),
        });
}

} // namespace tallyscope
