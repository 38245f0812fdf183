/*
 * Gives each customer theme its position, internal name, user-facing label and debug text; the
 * position is the enum's own value, so tolvane is 0 and neutral is 4.
 */
#include "frame/themes/orv_customer_theme.h"

namespace tallyscope {

QList<OrvCustomerTheme> customerThemes() {
    return {OrvCustomerTheme::tolvane, OrvCustomerTheme::neutral};
}

int position(OrvCustomerTheme theme) {
    return static_cast<int>(theme);
}

QString customerThemeName(OrvCustomerTheme theme) {
    switch (theme) {
    case OrvCustomerTheme::tolvane:
        return QStringLiteral("tolvane");
    case OrvCustomerTheme::neutral:
        return QStringLiteral("neutral");
    }
    // Only a value outside both enumerators, such as one cast from an int, gets here and yields an
    // empty name.
    return {};
}

QString customerThemeLabel(OrvCustomerTheme theme) {
    switch (theme) {
    case OrvCustomerTheme::tolvane:
        return QStringLiteral("Tolvane");
    case OrvCustomerTheme::neutral:
        return QStringLiteral("Default");
    }
    return {};
}

QString toString(OrvCustomerTheme theme) {
    return QStringLiteral("OrvCustomerTheme.") + customerThemeName(theme);
}

} // namespace tallyscope
