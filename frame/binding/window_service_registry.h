#pragma once

#include "frame/binding/i_window_service.h"

#include <memory>

namespace tallyscope {

// The in-process side of the window-management service: whoever makes the main window (the
// runner, a test) registers the service over it before the frame starts.
class WindowServiceRegistry {
public:
    WindowServiceRegistry() = delete;

    static void registerService(std::shared_ptr<IWindowService> service);
    static void unregister();

    // The registered service; WindowServiceError when there is none.
    static std::shared_ptr<IWindowService> service();
    static std::shared_ptr<IWindowService> maybeService();
};

} // namespace tallyscope
