/*
 * When the environment names a screenshot path, polls every 100 ms for the dashboard as the root
 * navigator's visible page. Once the dashboard shows, it waits for its first painted frame plus
 * the settle time, then grabs the window to PNG and ends the event loop. A single-shot time-out
 * grabs anyway with status 1. Both paths meet in write, which acts once and stops both timers.
 */
#include "screenshot_hook.h"

#include "frame/navigation/orv_navigator.h"
#include "frame/navigation/orv_navigator_key.h"
#include "state/orv_component.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace tallyscope {

ScreenshotHook* ScreenshotHook::fromEnvironment(QWidget* window, QObject* parent) {
    const QString path = qEnvironmentVariable("TALLYSCOPE_SCREENSHOT");
    if (path.isEmpty()) {
        return nullptr;
    }
    int seconds = defaultTimeoutSeconds;
    if (const QString text = qEnvironmentVariable("TALLYSCOPE_SCREENSHOT_TIMEOUT");
        !text.isEmpty()) {
        bool ok = false;
        seconds = text.toInt(&ok);
        // A value such as "abc", "0" or "-5" is reported, and the wait falls back to 60 seconds.
        if (!ok || seconds <= 0) {
            QTextStream(stderr) << "tallyscope: TALLYSCOPE_SCREENSHOT_TIMEOUT is not a positive "
                                   "number of seconds: "
                                << text << "; waiting " << defaultTimeoutSeconds << " s\n";
            seconds = defaultTimeoutSeconds;
        }
    }
    // The hook is owned by parent, so the caller need not keep the returned pointer.
    return new ScreenshotHook(window, path, std::chrono::seconds(seconds), parent);
}

ScreenshotHook::ScreenshotHook(QWidget* window, QString path, std::chrono::seconds timeout,
                               QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_path(std::move(path))
    , m_poll(new QTimer(this))
    , m_timeout(new QTimer(this)) {
    m_poll->setInterval(pollInterval);
    connect(m_poll, &QTimer::timeout, this, [this] {
        OrvComponent* dashboard = shownDashboard();
        if (dashboard == nullptr) {
            return;
        }
        // Polling stops at the first sighting, so only one post-frame callback is registered.
        m_poll->stop();
        // After its first frame is painted, the charts get their time to animate.
        dashboard->postFrameCallback([self = QPointer<ScreenshotHook>(this)] {
            if (self) {
                QTimer::singleShot(settleTime, self, [self] { self->write(0, {}); });
            }
        });
    });
    m_timeout->setSingleShot(true);
    m_timeout->setInterval(timeout);
    connect(m_timeout, &QTimer::timeout, this, [this, timeout] {
        write(1, QStringLiteral("the dashboard did not appear within %1 s").arg(timeout.count()));
    });
    m_poll->start();
    m_timeout->start();
}

OrvComponent* ScreenshotHook::shownDashboard() const {
    // With no navigator in context yet, such as early in start-up, the next poll simply tries
    // again.
    auto* navigator = qobject_cast<OrvNavigator*>(navigatorKey().currentContext());
    if (navigator == nullptr) {
        return nullptr;
    }
    auto* page = qobject_cast<OrvComponent*>(navigator->currentPage());
    const bool shown =
        page != nullptr && page->inherits("tallyscope::DashboardScreen") && page->isVisible();
    return shown ? page : nullptr;
}

void ScreenshotHook::write(int status, const QString& reason) {
    // The time-out and the settle timer can both fire, so only the first call writes and ends the
    // loop.
    if (m_written) {
        return;
    }
    m_written = true;
    m_poll->stop();
    m_timeout->stop();
    QTextStream errors(stderr);
    if (!reason.isEmpty()) {
        errors << "tallyscope: " << reason << "; writing the window as it is to " << m_path << '\n';
    }
    // The window may already have been closed and deleted, and then there is nothing to grab.
    if (m_window.isNull()) {
        errors << "tallyscope: no window to write to " << m_path << '\n';
        QCoreApplication::exit(1);
        return;
    }
    if (!m_window->grab().save(m_path, "PNG")) {
        errors << "tallyscope: cannot write the screenshot " << m_path << '\n';
        // A failed save turns even a successful run into status 1.
        status = 1;
    }
    QCoreApplication::exit(status);
}

} // namespace tallyscope
