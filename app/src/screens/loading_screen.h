#pragma once

#include "screens/file_status.h"
#include "state/orv_component.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QVBoxLayout;

namespace tallyscope {

class Clock;
class DataSession;
class FileStatusRow;
class OrvButton;
class OrvText;
enum class SessionJob;
struct SessionJobFailure;
struct SessionJobResult;

// The first screen: has its data session load every year file from 2024 to the current year,
// with one row per file, then replaces itself with the dashboard, handing over the session. A
// failing year shows which file failed and why, with a retry, and, when the files came from a
// folder remembered from an earlier run, a way back to the records server: a folder that is gone
// would otherwise fail every start. A session on a ClickHouse database has one row instead, the
// server and database under the heading, and on failure the server's message with the retry.
//
// Progress arrives many times a second while a file downloads; it only updates the rows'
// values and marks the screen for one rebuild, which pushes them into the rows made at start.
// The session makes the records ready for counting off the window's thread, so the window stays
// responsive until the dashboard takes over.
class LoadingScreen : public OrvComponent {
    Q_OBJECT

public:
    static constexpr int firstYear = 2024;
    // The first view always shows every row at its start before anything loads.
    static constexpr std::chrono::milliseconds startDelay{1000};
    static constexpr int contentWidth = 340;
    static constexpr int minContentWidth = 1280;
    static constexpr int minContentHeight = 960;
    static constexpr int headingGap = 24;
    static constexpr int rowGap = 10;
    static constexpr int errorGap = 8;

    using MakeSession = std::function<std::unique_ptr<DataSession>()>;
    // Takes over the loaded session.
    using OpenDashboard = std::function<QWidget*(std::unique_ptr<DataSession> session)>;

    struct Settings {
        MakeSession makeSession;
        // Decides the rows; the session's loader has its own.
        std::shared_ptr<const Clock> clock;
        std::chrono::milliseconds startDelay = LoadingScreen::startDelay;
        OpenDashboard openDashboard;
        // Asked before each load: where the session reads the year files from, when not from
        // its own (a folder the user opened before); empty asks nothing.
        std::function<QCoro::Task<std::optional<QString>>()> recordsUrl = {};
        // Forgets what recordsUrl gave, so that the next start reads from the session's own.
        std::function<QCoro::Task<>()> forgetRecordsUrl = {};
    };

    // The application's session, clock and dashboard.
    explicit LoadingScreen(QWidget* parent = nullptr);
    explicit LoadingScreen(Settings settings, QWidget* parent = nullptr);
    ~LoadingScreen() override;

    // Starts one complete load; on success the dashboard takes this screen's place.
    void _loadAll();
    // The retry button's action: clears the failure line, puts every row back to 0 and loads
    // again.
    void retry();
    // The records-server button's action, offered while a load from a remembered folder has
    // failed: forgets the folder and loads with a new session from its records server.
    void useRecordsServer();

    // The first row labelled `label`, nothing when there is none.
    FileStatus* _fileStatusByLabel(const QString& label);
    FileStatus* _fileStatusForYear(int year);

    const QList<FileStatus>& files() const { return m_files; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    bool isLoading() const;
    DataSession* session() const { return m_session.get(); }

    QList<FileStatusRow*> rows() const { return m_rows; }
    OrvText* errorLine() const { return m_errorLine; }
    // The database the session asks, shown only for one.
    OrvText* connectionLine() const { return m_connectionLine; }
    OrvButton* retryButton() const { return m_retryButton; }
    OrvButton* serverButton() const { return m_serverButton; }

protected:
    void initState() override;
    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    static QCoro::Task<> loadFromRecordsUrl(LoadingScreen* screen);
    static QCoro::Task<> forgetRecordsUrl(LoadingScreen* screen);
    // Clears the failure and puts every row back to 0 before another load.
    void resetForLoad();
    void makeSession();
    void refreshErrorColor();
    QWidget* makeCard();
    void addRow(const QString& label);
    void progressed(SessionJob job, int year, double fraction);
    void loaded(SessionJob job);
    void failed(SessionJob job, const SessionJobFailure& failure);

    Settings m_settings;
    std::unique_ptr<DataSession> m_session;
    QList<FileStatus> m_files;
    std::optional<QString> m_errorText;
    bool m_readsRememberedUrl = false;

    QTimer* m_startTimer;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<FileStatusRow*> m_rows;
    QWidget* m_errorPart = nullptr;
    OrvText* m_errorLine = nullptr;
    OrvText* m_connectionLine = nullptr;
    OrvButton* m_retryButton = nullptr;
    OrvButton* m_serverButton = nullptr;
};

} // namespace tallyscope
