/*
 * Maps window-manager method names onto the shared window service. getBounds answers the bounds as
 * a four-number list. Each other method awaits one step on the window and answers a null QVariant.
 */
#include "window_manager_service.h"

#include "frame/binding/i_window_service.h"

#include <utility>

namespace tallyscope {

WindowManagerService::WindowManagerService(std::shared_ptr<IWindowService> window)
    : m_window(std::move(window)) {}

QCoro::Task<QVariant> WindowManagerService::invoke(QString method, QVariantList arguments) {
    // The service stays alive while a step awaits the window.
    const std::shared_ptr<IWindowService> window = m_window;
    QVariant answer;
    if (method == u"getBounds") {
        QCoro::Task<QRectF> asking = window->getBounds();
        const QRectF bounds = co_await std::move(asking);
        answer = QVariantList{bounds.x(), bounds.y(), bounds.width(), bounds.height()};
        co_return answer;
    }
    QCoro::Task<> step;
    // setTitle with any other argument count falls through to the unknown-method error, as does
    // any unlisted name.
    if (method == u"setTitle" && arguments.size() == 1) {
        step = window->setTitle(arguments.front().toString());
    } else if (method == u"show") {
        step = window->show();
    } else if (method == u"focus") {
        step = window->focus();
    } else if (method == u"destroy") {
        step = window->destroy();
    } else {
        throw unknownMethod(name(), method);
    }
    // The step is awaited before answering, so a failure in the window step reaches the caller as
    // this call's exception.
    co_await std::move(step);
    co_return answer;
}

} // namespace tallyscope
