#include "frame/themes/orv_theme.h"

#include <QVariant>
#include <QWidget>

#include <utility>

namespace tallyscope {

namespace {

using ThemePointer = std::shared_ptr<const OrvThemeData>;

constexpr const char* themeProperty = "tallyscope.theme";

} // namespace

void OrvTheme::set(QWidget* scope, OrvThemeData data) {
    if (scope == nullptr) {
        return;
    }
    if (!data.colorScheme) {
        data.colorScheme = OrvThemeData{}.colorScheme;
    }
    scope->setProperty(themeProperty, QVariant::fromValue(ThemePointer(
                                          std::make_shared<const OrvThemeData>(std::move(data)))));
}

void OrvTheme::clear(QWidget* scope) {
    if (scope != nullptr) {
        scope->setProperty(themeProperty, QVariant());
    }
}

std::shared_ptr<const OrvThemeData> OrvTheme::held(const QWidget* scope) {
    if (scope == nullptr) {
        return nullptr;
    }
    const QVariant value = scope->property(themeProperty);
    return value.isValid() ? value.value<ThemePointer>() : nullptr;
}

std::shared_ptr<const OrvThemeData> OrvTheme::maybeOf(const QWidget* context) {
    for (const QWidget* widget = context; widget != nullptr; widget = widget->parentWidget()) {
        if (ThemePointer theme = held(widget)) {
            return theme;
        }
    }
    return nullptr;
}

OrvThemeData OrvTheme::of(const QWidget* context) {
    if (ThemePointer theme = maybeOf(context)) {
        return *theme;
    }
    return OrvThemeData{};
}

} // namespace tallyscope
