/*
 * Keeps one FrameWatcher per top-level window, found by object name among the window's direct
 * children and created on the first registration. The watcher filters the window's events; on a
 * paint, or on an update request of an exposed window, it queues one flush. The flush runs the
 * callbacks pending at that moment and drops those whose widget is gone. A callback that throws is
 * logged and the others still run.
 */
#include "state/orv_frame_callbacks.h"

#include "state/orv_logging.h"

#include <QEvent>
#include <QPointer>
#include <QWindow>

#include <exception>
#include <utility>
#include <vector>

namespace tallyscope {

namespace {

const char* const kWatcherName = "tallyscope.frameCallbacks";

// Watches one top-level window. Qt paints a window while it handles its UpdateRequest (or a
// Paint after an expose), so a flush queued from there runs right after the frame is drawn.
class FrameWatcher : public QObject {
public:
    explicit FrameWatcher(QWidget* window)
        : QObject(window)
        , m_window(window) {
        setObjectName(QLatin1String(kWatcherName));
        window->installEventFilter(this);
    }

    void add(QWidget* widget, std::function<void()> callback) {
        m_pending.push_back({QPointer<QWidget>(widget), std::move(callback)});
    }

    int pendingCount() const { return static_cast<int>(m_pending.size()); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // m_flushPosted stops repeated paints before the flush from queueing it twice; the queued
        // call runs after the paint has finished, not inside it.
        if (watched == m_window && !m_pending.empty() && !m_flushPosted && isFrameEvent(event)) {
            m_flushPosted = true;
            QMetaObject::invokeMethod(this, &FrameWatcher::flush, Qt::QueuedConnection);
        }
        // Returns false so the window still handles the event itself.
        return false;
    }

private:
    struct Pending {
        QPointer<QWidget> widget;
        std::function<void()> callback;
    };

    bool isFrameEvent(QEvent* event) const {
        if (event->type() == QEvent::Paint) {
            return true;
        }
        if (event->type() != QEvent::UpdateRequest) {
            return false;
        }
        // An update request before the first expose draws nothing.
        const QWindow* handle = m_window->windowHandle();
        return handle != nullptr && handle->isExposed();
    }

    void flush() {
        m_flushPosted = false;
        // Callbacks registered from here on wait for the next frame.
        std::vector<Pending> due = std::exchange(m_pending, {});
        for (Pending& p : due) {
            if (p.widget.isNull()) {
                continue;
            }
            try {
                p.callback();
            } catch (const std::exception& e) {
                qCCritical(lcOrvComponent).noquote() << "Post-frame callback threw:" << e.what();
            }
        }
    }

    QWidget* m_window;
    std::vector<Pending> m_pending;
    bool m_flushPosted = false;
};

FrameWatcher* watcherOf(const QWidget* widget, bool create) {
    // window() gives the top-level widget, so every widget in one window shares a watcher, which
    // is its child and dies with it.
    QWidget* window = widget->window();
    auto* watcher =
        window->findChild<FrameWatcher*>(QLatin1String(kWatcherName), Qt::FindDirectChildrenOnly);
    if (watcher == nullptr && create) {
        watcher = new FrameWatcher(window);
    }
    return watcher;
}

} // namespace

void OrvFrameCallbacks::addPostFrameCallback(QWidget* widget, std::function<void()> callback) {
    // A null widget or an empty callback is ignored, so no watcher is created for it.
    if (widget == nullptr || !callback) {
        return;
    }
    watcherOf(widget, true)->add(widget, std::move(callback));
}

int OrvFrameCallbacks::pendingCount(const QWidget* widget) {
    if (widget == nullptr) {
        return 0;
    }
    const FrameWatcher* watcher = watcherOf(widget, false);
    return watcher != nullptr ? watcher->pendingCount() : 0;
}

} // namespace tallyscope
