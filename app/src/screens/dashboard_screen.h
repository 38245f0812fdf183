#pragma once

#include "state/orv_component.h"

#include <QString>

#include <memory>
#include <optional>

class QChartView;

namespace tallyscope {

class DashboardActions;
class DashboardExport;
class DashboardPage;
class DashboardViewModel;
class DataSession;
class OrvTallyscopeText;
class RecordsFolderPicker;
class RunsOpener;
class SaveLocationPicker;
struct SessionJobFailure;
struct SessionJobResult;
enum class SessionJob;

// The main screen, which the loading screen replaces itself with: it owns the data session it
// is handed, the view model over the session's figures, the commands and the page that shows
// them. It connects the commands to the session's jobs, the exports and the runs page, and
// reports each job, each failed count and each export with a toast, in the language of the
// moment the command was given. The range is restored from the preferences once the screen
// is in the tree.
class DashboardScreen : public OrvComponent {
    Q_OBJECT

public:
    // session: loaded (its source set); its clock decides "today" for the range.
    explicit DashboardScreen(std::unique_ptr<DataSession> session, QWidget* parent = nullptr);
    ~DashboardScreen() override;

    DataSession* session() const { return m_session; }
    DashboardViewModel* viewModel() const { return m_view; }
    DashboardActions* actions() const { return m_actions; }
    DashboardPage* page() const { return m_page; }
    RunsOpener* runsOpener() const { return m_runs; }

    // Where exports are saved: a file dialog unless a test sets a picker of its own.
    void setSaveLocationPicker(std::shared_ptr<SaveLocationPicker> picker);
    // Where "Open folder…" asks for a folder: a dialog unless a test sets a picker of its own.
    void setFolderPicker(std::shared_ptr<RecordsFolderPicker> picker);

protected:
    void initState() override;
    void changeEvent(QEvent* event) override;

private:
    void connectCommands();
    void reportFinished(SessionJob job, const SessionJobResult& result);
    void reportFailure(SessionJob job, const SessionJobFailure& failure);
    void exportCsv();
    void exportDashboardPng();
    void exportChartPng(QChartView* chartView);
    // Loads the year files of a folder the user picks; the folder is remembered once they
    // loaded, and the source before stays when they do not.
    void openFolder();
    void showAbout();
    void retranslate();
    // The text set of the current language, kept by a report that comes later.
    std::shared_ptr<const OrvTallyscopeText> currentTexts() const;
    // Those a command was given in, else the current ones.
    std::shared_ptr<const OrvTallyscopeText>
    textsOf(const std::shared_ptr<const OrvTallyscopeText>& asked) const;

    DataSession* m_session;
    DashboardViewModel* m_view;
    DashboardActions* m_actions;
    std::unique_ptr<DashboardExport> m_exporter;
    DashboardPage* m_page;
    RunsOpener* m_runs;
    // The texts of the language in which the last reload or clearing was asked for.
    std::shared_ptr<const OrvTallyscopeText> m_reloadTexts;
    std::shared_ptr<const OrvTallyscopeText> m_clearTexts;
    std::shared_ptr<RecordsFolderPicker> m_folderPicker;
    // While a folder's files load: the folder, the source before it and the texts of the
    // language the folder was asked for in.
    struct OpeningFolder {
        QString folder;
        QString previousUrl;
        std::shared_ptr<const OrvTallyscopeText> texts;
    };
    std::optional<OpeningFolder> m_openingFolder;
};

} // namespace tallyscope
