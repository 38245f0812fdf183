#pragma once

#include "data/aggregates/record_filter.h"
#include "data/view/view_source.h"
#include "state/orv_component.h"
#include "widgets/runs/runs_export.h"

#include <QPointer>
#include <QProgressDialog>

#include <memory>

class QAction;

namespace tallyscope {

class Clock;
class OrvAppBar;
class OrvButton;
class OrvCircularProgressIndicator;
class OrvTallyscopeText;
class OrvText;
class RunTableModel;
class RunTableView;
class SaveLocationPicker;

// The runs behind a figure: the exact runs of a view as a table, how many there are, and what
// is in view; sorting by a column title, Ctrl+C, and an export of every run as CSV. Pushed onto
// the navigator above the dashboard, which stays as it was underneath: Escape or the back button
// takes the page away again.
//
// Texts follow the language, colours the theme; the table keeps its rows, order, selection and
// scroll position through both.
class RunsPage : public OrvComponent {
    Q_OBJECT

public:
    // From this many runs on, an export shows its progress with a Cancel button.
    static constexpr qint64 progressFromRuns = 100'000;
    static constexpr int inset = 16;

    struct Settings {
        std::shared_ptr<ViewSource> source;
        RecordFilter filter;
        // Where exports go; the system's save dialog when not given.
        std::shared_ptr<SaveLocationPicker> picker = nullptr;
        // Names the exported file after today; the system clock when not given.
        std::shared_ptr<const Clock> clock = nullptr;
    };

    explicit RunsPage(Settings settings, QWidget* parent = nullptr);
    ~RunsPage() override;

    RunTableModel* model() const { return m_model; }
    RunTableView* table() const { return m_table; }
    OrvButton* backButton() const { return m_back; }
    OrvButton* exportButton() const { return m_exportButton; }
    QAction* backAction() const { return m_backAction; }
    // "8,734 runs", or empty until the runs are counted.
    QString countText() const;
    QString viewText() const;
    QString title() const;
    bool isSorting() const;
    // The export being written, while one is.
    RunsExport* runningExport() const { return m_export; }
    QProgressDialog* exportProgress() const { return m_progress; }

    // Asks where to save, then writes every run in view there.
    void exportCsv();
    // Back to the page below (the dashboard).
    void goBack();

protected:
    void initState() override;
    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeBody();
    void refreshTexts();
    void exportTo(const QString& path, std::shared_ptr<const OrvTallyscopeText> texts);
    std::shared_ptr<const OrvTallyscopeText> currentTexts() const;

    Settings m_settings;
    RunTableModel* m_model;
    RunTableView* m_table = nullptr;
    OrvText* m_title = nullptr;
    OrvAppBar* m_appBar = nullptr;
    OrvButton* m_back = nullptr;
    OrvText* m_count = nullptr;
    OrvText* m_view = nullptr;
    QWidget* m_sorting = nullptr;
    OrvText* m_sortingText = nullptr;
    OrvButton* m_exportButton = nullptr;
    QAction* m_backAction = nullptr;
    QPointer<RunsExport> m_export;
    QPointer<QProgressDialog> m_progress;
};

} // namespace tallyscope
