#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>

class QTimer;
class QWidget;

namespace tallyscope {

// For the demo and the tests: with TALLYSCOPE_SCREENSHOT naming a PNG file, the program writes a
// grab of its window there once the dashboard is on screen and its charts have settled, and
// ends with status 0. When the dashboard has not appeared within TALLYSCOPE_SCREENSHOT_TIMEOUT
// seconds (60 by default), it writes the grab anyway, says why on one line and ends with 1.
class ScreenshotHook : public QObject {
    Q_OBJECT

public:
    // Time for the charts' 300 ms animations and the last layout after the dashboard appeared.
    static constexpr std::chrono::milliseconds settleTime{1500};
    static constexpr std::chrono::milliseconds pollInterval{100};
    static constexpr int defaultTimeoutSeconds = 60;

    // nullptr when TALLYSCOPE_SCREENSHOT is not set; a one-line failure on standard error and
    // nullptr when its time-out is not a positive whole number.
    static ScreenshotHook* fromEnvironment(QWidget* window, QObject* parent);

    ScreenshotHook(QWidget* window, QString path, std::chrono::seconds timeout, QObject* parent);

private:
    bool dashboardShown() const;
    void write(int status, const QString& reason);

    QPointer<QWidget> m_window;
    QString m_path;
    QTimer* m_poll;
    QTimer* m_timeout;
    bool m_settling = false;
};

} // namespace tallyscope
