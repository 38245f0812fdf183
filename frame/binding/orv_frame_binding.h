#pragma once

#include "frame/models/i_application.h"

#include <QCoro/QCoroTask>
#include <QLoggingCategory>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace tallyscope {

Q_DECLARE_LOGGING_CATEGORY(lcOrvFrameBinding)

// The frame's start-up before the screen tree exists, on the registered window-management
// service (WindowServiceRegistry). Nothing here catches a failure: it ends the start-up.
class OrvFrameBinding {
public:
    OrvFrameBinding() = delete;

    static constexpr double defaultWidth = 1280;
    static constexpr double defaultHeight = 960;
    static inline const QString windowTitle = QStringLiteral("Orv - tallyscope");

    // Readies the toolkit and the window service. Fails when the program runs without a
    // QApplication or no window service is registered.
    static QCoro::Task<> initCommon();

    // Reads the stored size and position through application ("window.width", "window.height",
    // "window.dx", "window.dy"; 1280 by 960 at 0, 0 where nothing readable is stored), brings the
    // window back to normal, sizes and titles it, and starts showing it without waiting for that:
    // the window is shown, focused, placed (on the primary screen when its stored position lies
    // on no available screen) and sized while the screen tree is built.
    static QCoro::Task<> initWindow(IApplication& application);
};

} // namespace tallyscope
