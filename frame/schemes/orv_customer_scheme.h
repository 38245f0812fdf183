#pragma once

#include "frame/schemes/orv_customer_scheme_extension.h"
#include "frame/themes/orv_status_colors.h"
#include "frame/themes/orv_theme_data.h"
#include "frame/themes/orv_theme_mode.h"
#include "frame/themes/orv_typography.h"

#include <QColor>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyscope {

class OrvColorScheme;

// The settings of one customer: sizes, type scale, status colours and per-component schemes.
class OrvCustomerScheme {
public:
    using Extensions = std::vector<std::shared_ptr<const OrvCustomerSchemeExtension>>;

    // The settings that have defaults.
    struct Settings {
        double radius = 0.5;
        double scaling = 1;
        double appBarHeight = 60;
        double disabledOpacity = 0.6;
        QColor successColor = OrvStatusColors{}.success;
        QColor warningColor = OrvStatusColors{}.warning;
        QColor confirmColor = OrvStatusColors{}.success;
        QColor dangerColor = OrvStatusColors{}.danger;
    };

    OrvCustomerScheme(OrvTypography typography, bool appBarColoredTextOnly, Extensions extensions);
    OrvCustomerScheme(OrvTypography typography, bool appBarColoredTextOnly, Extensions extensions,
                      Settings settings);

    double radius() const { return m_settings.radius; }
    double scaling() const { return m_settings.scaling; }
    double appBarHeight() const { return m_settings.appBarHeight; }
    double disabledOpacity() const { return m_settings.disabledOpacity; }
    const OrvTypography& typography() const { return m_typography; }
    bool appBarColoredTextOnly() const { return m_appBarColoredTextOnly; }
    QColor successColor() const { return m_settings.successColor; }
    QColor warningColor() const { return m_settings.warningColor; }
    QColor confirmColor() const { return m_settings.confirmColor; }
    QColor dangerColor() const { return m_settings.dangerColor; }
    const Extensions& extensions() const { return m_extensions; }

    // The theme the root frame applies: this scheme's scaling, type scale and status colours
    // with the given colour scheme.
    OrvThemeData themeData(const OrvColorScheme& colorScheme) const;

    // The first extension of type T made for the given mode, else the first of type T at all.
    // Throws std::out_of_range naming T when the scheme has no extension of that type.
    template <class T>
    std::shared_ptr<const T> ext(OrvThemeMode mode) const {
        std::shared_ptr<const T> first;
        for (const auto& extension : m_extensions) {
            auto typed = std::dynamic_pointer_cast<const T>(extension);
            if (!typed) {
                continue;
            }
            if (typed->themeMode() == mode) {
                return typed;
            }
            if (!first) {
                first = std::move(typed);
            }
        }
        if (!first) {
            throw std::out_of_range(std::string("No element: the customer scheme has no ") +
                                    T::typeName);
        }
        return first;
    }

private:
    OrvTypography m_typography;
    bool m_appBarColoredTextOnly;
    Extensions m_extensions;
    Settings m_settings;
};

} // namespace tallyscope
