#pragma once

#include <QList>
#include <QString>

namespace tallyscope {

// The customer themes the frame knows. The value is the theme's position; positions 1 to 3
// are reserved for customers this application does not serve.
enum class OrvCustomerTheme { tolvane = 0, neutral = 4 };

// The themes in order of position.
QList<OrvCustomerTheme> customerThemes();

int position(OrvCustomerTheme theme);

// "tolvane" or "neutral".
QString customerThemeName(OrvCustomerTheme theme);

// The label shown to users: "Tolvane" or "Default".
QString customerThemeLabel(OrvCustomerTheme theme);

// "OrvCustomerTheme." followed by the theme's name.
QString toString(OrvCustomerTheme theme);

} // namespace tallyscope
