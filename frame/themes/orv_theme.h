#pragma once

#include "frame/themes/orv_theme_data.h"

#include <memory>

class QWidget;

namespace tallyscope {

// The theme as an inherited value of the widget tree: a widget may hold a theme for itself
// and everything below it, and a look-up takes the nearest one, starting at the asking widget
// and walking up the parent widgets. Inner themes shadow outer ones.
class OrvTheme {
public:
    OrvTheme() = delete;

    // Gives the widget and its subtree this theme, replacing one the widget held before. A theme
    // without a colour scheme gets the default one.
    static void set(QWidget* scope, OrvThemeData data);
    // Removes the widget's own theme; its subtree sees the next outer one again.
    static void clear(QWidget* scope);
    // The theme the widget itself holds, if any.
    static std::shared_ptr<const OrvThemeData> held(const QWidget* scope);

    // The nearest theme at or above the context; nothing when no widget up the tree holds one.
    static std::shared_ptr<const OrvThemeData> maybeOf(const QWidget* context);
    // The nearest theme, or a default theme when there is none.
    static OrvThemeData of(const QWidget* context);
};

} // namespace tallyscope
