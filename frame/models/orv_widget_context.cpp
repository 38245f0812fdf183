/*
 * Names each OrvWidgetContext value by its enum spelling, prefixed with the type name.
 */
#include "frame/models/orv_widget_context.h"

namespace tallyscope {

QString toString(OrvWidgetContext context) {
    switch (context) {
    case OrvWidgetContext::app:
        return QStringLiteral("OrvWidgetContext.app");
    case OrvWidgetContext::appbar:
        return QStringLiteral("OrvWidgetContext.appbar");
    }
    // A value outside the enum, reachable only through a cast, falls back to its number: 7 gives
    // "OrvWidgetContext.7".
    return QStringLiteral("OrvWidgetContext.") + QString::number(static_cast<int>(context));
}

} // namespace tallyscope
