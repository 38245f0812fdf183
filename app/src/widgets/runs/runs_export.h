#pragma once

#include "data/view/run_list.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

namespace tallyscope {

// Writes every run of a list to a file as RunCsvWriter's CSV, the same bytes tallyscope-stats
// --records --format csv writes for the same view. Pages are fetched on the UI thread (where a
// list is called) and formatted and written on the thread pool, so the window stays usable
// however many runs there are. The file is a QSaveFile: it appears only once every byte is
// written; a failure or a cancel leaves no file, and an older file at the path as it was.
class RunsExport : public QObject {
    Q_OBJECT

public:
    enum class Outcome { saved, failed, cancelled };
    Q_ENUM(Outcome)

    // Runs per page: a few megabytes of text at a time.
    static constexpr qint64 pageRuns = qint64(1) << 16;

    RunsExport(std::shared_ptr<RunList> list, QString path, QObject* parent = nullptr);
    ~RunsExport() override;

    const QString& path() const { return m_path; }
    qint64 total() const { return m_total; }
    bool isRunning() const { return m_running; }

    // Starts writing; finished() says how it ended.
    void start();
    // Stops after the page being written; the export ends cancelled, without a file.
    void cancel();

Q_SIGNALS:
    void progressed(qint64 written, qint64 total);
    // failure: the reason, for Outcome::failed.
    void finished(tallyscope::RunsExport::Outcome outcome, const QString& failure);

private:
    struct Output;
    QCoro::Task<> run();

    std::shared_ptr<RunList> m_list;
    QString m_path;
    qint64 m_total = 0;
    bool m_running = false;
    bool m_cancelled = false;
};

} // namespace tallyscope
