#pragma once

#include <QString>

namespace tallyscope {

// Where a component stands: anywhere in the application, or inside the app bar.
enum class OrvWidgetContext { app, appbar };

// "OrvWidgetContext." followed by the value's name.
QString toString(OrvWidgetContext context);

} // namespace tallyscope
