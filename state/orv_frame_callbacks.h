#pragma once

#include <QWidget>

#include <functional>

namespace tallyscope {

// Callbacks that run once after the next paint of a widget's window. Registering one does not
// ask for a paint; the callback waits for whatever paints the window next.
class OrvFrameCallbacks {
public:
    // Runs callback after the next paint of widget's window; dropped when widget is destroyed
    // first.
    static void addPostFrameCallback(QWidget* widget, std::function<void()> callback);
    // Callbacks registered for widget's window and not yet run.
    static int pendingCount(const QWidget* widget);
};

} // namespace tallyscope
