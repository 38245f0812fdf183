#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>

class QTimer;
class QWidget;

namespace tallyscope {

class OrvComponent;

// For the demo and the tests: with TALLYSCOPE_SCREENSHOT naming a PNG file, the program writes a
// grab of its window there once the dashboard is on screen and its charts have settled, and
// ends with status 0. When the dashboard has not appeared within TALLYSCOPE_SCREENSHOT_TIMEOUT
// seconds (60 by default), it writes the grab anyway, says why on one line and ends with 1.
class ScreenshotHook : public QObject {
    Q_OBJECT

public:
    // Time for the charts' 300 ms animations and the last layout after the dashboard's first
    // frame.
    static constexpr std::chrono::milliseconds settleTime{1500};
    static constexpr std::chrono::milliseconds pollInterval{100};
    static constexpr int defaultTimeoutSeconds = 60;

    // nullptr when TALLYSCOPE_SCREENSHOT is not set. A time-out that is not a positive whole
    // number is reported on one line and the default taken, so the program still ends.
    static ScreenshotHook* fromEnvironment(QWidget* window, QObject* parent);

    ScreenshotHook(QWidget* window, QString path, std::chrono::seconds timeout, QObject* parent);

private:
    // The dashboard while it is the root's visible page.
    OrvComponent* shownDashboard() const;
    void write(int status, const QString& reason);

    QPointer<QWidget> m_window;
    QString m_path;
    QTimer* m_poll;
    QTimer* m_timeout;
    bool m_written = false;
};

} // namespace tallyscope
