/*
 * Builds the main dashboard around a data session it takes over. The session passes its source to
 * the view model, the page shows the view model and the commands, and the runs opener shares the
 * page, view model and commands. Commands start session jobs (reload, clearing the cache, loading
 * a picked folder), exports through m_exporter, and the about view. The session's finished and
 * failed signals return to reportFinished and reportFailure, which show a toast. The text set
 * captured when a command is given is kept in m_reloadTexts, m_clearTexts or m_openingFolder, so a
 * later toast uses the language of that moment.
 */
#include "screens/dashboard_screen.h"

#include "data/aggregates/view_csv.h"
#include "data/loader/year_folder.h"
#include "frame/components/overlay/orv_toast.h"
#include "frame/models/i_application.h"
#include "frame/models/start_unawaited.h"
#include "l10n/fixed_texts.h"
#include "l10n/orv_tallyscope_text.h"
#include "screens/about_tallyscope.h"
#include "screens/dashboard_actions.h"
#include "screens/dashboard_page.h"
#include "screens/runs_opener.h"
#include "session/data_session.h"
#include "session/records_folder_preference.h"
#include "state/orv_provider.h"
#include "view/dashboard_view_model.h"
#include "widgets/appbar/command_action.h"
#include "widgets/export/dashboard_export.h"
#include "widgets/export/export_file.h"
#include "widgets/export/file_dialog_save_location_picker.h"
#include "widgets/folder/records_folder_picker.h"

#include <QChartView>
#include <QEvent>
#include <QLoggingCategory>
#include <QPointer>

#include <exception>
#include <utility>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcDashboardScreen, "DashboardScreen")

} // namespace

// Members are initialised in declaration order, so m_session is set before m_view and m_exporter
// read its clock. The session leaves its unique_ptr as a raw pointer that nothing owns until the
// body parents it.
DashboardScreen::DashboardScreen(std::unique_ptr<DataSession> session, QWidget* parent)
    : OrvComponent(parent)
    , m_session(session.release())
    , m_view(new DashboardViewModel(m_session->clock(), this))
    , m_actions(new DashboardActions(this))
    , m_exporter(std::make_unique<DashboardExport>(std::make_shared<FileDialogSaveLocationPicker>(),
                                                   m_session->clock()))
    , m_folderPicker(std::make_shared<DialogRecordsFolderPicker>()) {
    // Parenting hands the released session to Qt's ownership, so it goes with the screen.
    m_session->setParent(this);
    // Counting starts before the widgets are made, so the two overlap.
    m_view->setSource(m_session->source());
    // Covers later source changes; the call above covers the source the session already has.
    connect(m_session, &DataSession::sourceChanged, m_view, &DashboardViewModel::setSource);
    // The page is built after the view model, session and actions it is given.
    m_page = new DashboardPage(m_view, m_session, m_actions);
    setView(m_page);
    // Built after the page because it takes the page, with the same view model, actions and clock.
    m_runs = new RunsOpener(m_page, m_view, m_actions, m_session->clock(), this);
    m_actions->bindKeys(this);
    // Comes last because it connects to the actions and to m_page's signal, which must all exist
    // by now.
    connectCommands();
}

DashboardScreen::~DashboardScreen() {
    beginLeaving();
    // The widgets go before the view model and the session they show.
    destroySubtree();
}

void DashboardScreen::initState() {
    // The screen is made for the tree below the application service.
    of<IApplication>(this);
    // Fills the commands' texts once the screen is mounted, so the lookup runs within the tree.
    retranslate();
    m_view->restoreRange();
    // The window's first focus goes to no control: otherwise Qt gives it to the first in the
    // chain, the scroll view around the whole page. Tab then starts at the first control.
    setFocus(Qt::OtherFocusReason);
}

// The isMounted check leaves an early language change to the retranslate in initState.
void DashboardScreen::changeEvent(QEvent* event) {
    // Before the page's widgets, which show the commands' texts, get the event.
    if (event->type() == QEvent::LanguageChange && isMounted()) {
        retranslate();
    }
    OrvComponent::changeEvent(event);
}

void DashboardScreen::retranslate() {
    // Runs from event handlers too, where an exception must not escape.
    try {
        // If this throws, the error is logged and the commands' texts are not updated.
        m_actions->retranslate(OrvTallyscopeText::of(this));
    } catch (const std::exception& e) {
        qCCritical(lcDashboardScreen).noquote()
            << "Reading the commands' texts failed:" << e.what();
    }
}

void DashboardScreen::connectCommands() {
    // reload() returns false when the session refuses the job. Only an accepted reload records its
    // texts, so a refused one leaves m_reloadTexts as it was.
    connect(m_actions->reload(), &QAction::triggered, this, [this] {
        if (m_session->reload()) {
            // Kept until the job's report, which then uses this language even if the language
            // changes while the job runs.
            m_reloadTexts = currentTexts();
        }
    });
    connect(m_actions->clearCache(), &QAction::triggered, this, [this] {
        // Refused while a reload reads and writes the cache.
        if (m_session->clearCache()) {
            m_clearTexts = currentTexts();
        }
    });
    connect(m_session, &DataSession::finished, this, &DashboardScreen::reportFinished);
    connect(m_session, &DataSession::failed, this, &DashboardScreen::reportFailure);
    // No command asked for a count, so the toast uses the current language; nothing is shown
    // outside the tree.
    connect(m_view, &DashboardViewModel::failed, this, [this](const QString& message) {
        if (isInTree()) {
            OrvToast(currentTexts()->failedToCountFigures(message))
                .show(this, ErrorSeverity::error);
        }
    });
    connect(m_actions->exportCsv(), &QAction::triggered, this, &DashboardScreen::exportCsv);
    connect(m_actions->exportDashboardPng(), &QAction::triggered, this,
            &DashboardScreen::exportDashboardPng);
    // The page names the chart it wants saved; exportChartPng receives that chart view.
    connect(m_page, &DashboardPage::chartImageRequested, this, &DashboardScreen::exportChartPng);
    connect(m_actions->openFolder(), &QAction::triggered, this, &DashboardScreen::openFolder);
    // The figures of a database come from no folder.
    m_actions->openFolder()->setEnabled(!m_session->usesClickHouse());
    connect(m_actions->showAbout(), &QAction::triggered, this, &DashboardScreen::showAbout);
}

void DashboardScreen::reportFinished(SessionJob job, const SessionJobResult& result) {
    // A load while m_openingFolder is set is the load that openFolder started. Other loads fall
    // through and match neither branch below.
    if (job == SessionJob::load && m_openingFolder) {
        // std::exchange copies the pending folder out and empties the optional in one step, so
        // openFolder accepts a new pick from here on.
        const OpeningFolder opened = *std::exchange(m_openingFolder, std::nullopt);
        // The folder is stored only after its files loaded. The task is not awaited, and its
        // failure is logged under this category with the given name.
        startUnawaited(storeRecordsFolder(opened.folder), lcDashboardScreen(),
                       QStringLiteral("storeRecordsFolder"));
        if (isInTree()) {
            // Uses the texts captured when the folder was picked, not those of the moment the load
            // ends.
            OrvToast(opened.texts->folderOpened(opened.folder, result.records))
                .show(this, ErrorSeverity::ok);
        }
        return;
    }
    if (!isInTree()) {
        return;
    }
    if (job == SessionJob::reload) {
        // textsOf falls back to the current language when m_reloadTexts is null, i.e. no reload
        // has yet been accepted through the command.
        OrvToast(textsOf(m_reloadTexts)->reloadedYears(result.years, result.records))
            .show(this, ErrorSeverity::ok);
    } else if (job == SessionJob::clearCache) {
        // The cleared message is a fixed text, so m_clearTexts is only read for a failure.
        OrvToast(fixedText::cacheCleared).show(this, ErrorSeverity::info);
    }
}

void DashboardScreen::reportFailure(SessionJob job, const SessionJobFailure& failure) {
    if (job == SessionJob::load && m_openingFolder) {
        // Emptied here just as on success, so a failed folder no longer blocks openFolder.
        const OpeningFolder opening = *std::exchange(m_openingFolder, std::nullopt);
        // The records shown are still those of the source before, and so is a reload's.
        m_session->useRecordsUrl(opening.previousUrl);
        if (isInTree()) {
            OrvToast(opening.texts->failedToOpenFolder(failure.text))
                .show(this, ErrorSeverity::error);
        }
        return;
    }
    if (!isInTree()) {
        return;
    }
    // A failed load that openFolder did not start matches neither branch, so it shows no toast.
    if (job == SessionJob::reload) {
        OrvToast(textsOf(m_reloadTexts)->failedToReloadData(failure.text))
            .show(this, ErrorSeverity::error);
    } else if (job == SessionJob::clearCache) {
        OrvToast(textsOf(m_clearTexts)->failedToClearCache(failure.text))
            .show(this, ErrorSeverity::error);
    }
}

std::shared_ptr<const OrvTallyscopeText> DashboardScreen::currentTexts() const {
    // Called from slots, which no exception may pass.
    try {
        // The set is looked up by locale name and returned as a shared pointer, so a caller can
        // keep it past a language change.
        return lookupOrvTallyscopeText(OrvTallyscopeText::of(this).localeName());
    } catch (const std::exception& e) {
        qCCritical(lcDashboardScreen).noquote() << "Reading the texts failed:" << e.what();
        // Falls back to the en_US set, so callers always get texts to show.
        return lookupOrvTallyscopeText(QStringLiteral("en_US"));
    }
}

std::shared_ptr<const OrvTallyscopeText>
DashboardScreen::textsOf(const std::shared_ptr<const OrvTallyscopeText>& asked) const {
    // For example, a null m_clearTexts gives the current language's set.
    return asked ? asked : currentTexts();
}

void DashboardScreen::setSaveLocationPicker(std::shared_ptr<SaveLocationPicker> picker) {
    // The runs opener gets a copy first; the move on the next line then empties picker, so
    // swapping the two lines would hand the runs opener null.
    m_runs->setSaveLocationPicker(picker);
    m_exporter->setPicker(std::move(picker));
}

void DashboardScreen::setFolderPicker(std::shared_ptr<RecordsFolderPicker> picker) {
    m_folderPicker = std::move(picker);
}

void DashboardScreen::openFolder() {
    // Only one folder load at a time: a second pick while one is pending is ignored.
    if (m_openingFolder) {
        return;
    }
    // Captured before the dialog, so the dialog and the later toast share the language of the
    // moment the command was given.
    const std::shared_ptr<const OrvTallyscopeText> texts = currentTexts();
    const QString previousUrl = m_session->recordsUrl();
    // The dialog starts in the folder of the current records URL, or at an empty path when
    // recordsFolderOf finds none.
    const std::optional<QString> folder = m_folderPicker->pickFolder(
        this, texts->chooseRecordsFolder(), recordsFolderOf(previousUrl).value_or(QString()));
    // Refused while a load or reload runs; nothing changes then.
    if (!folder || !m_session->useRecordsUrl(*folder)) {
        return;
    }
    // A refused load restores the previous URL, so the session's source does not change.
    if (!m_session->load()) {
        m_session->useRecordsUrl(previousUrl);
        return;
    }
    // Set only once the load was accepted; reportFinished and reportFailure read and clear it.
    m_openingFolder = OpeningFolder{*folder, previousUrl, texts};
}

void DashboardScreen::showAbout() {
    openAboutTallyscope(this, *currentTexts());
}

void DashboardScreen::exportCsv() {
    const std::shared_ptr<const OrvTallyscopeText> texts = currentTexts();
    // What is in view: range, filters and user, as counted for the screen.
    m_exporter->save(this, texts, DashboardExport::Format::csv, texts->exportCsv(),
                     QStringLiteral("tallyscope"),
                     [this] { return viewCsv(m_view->figures().counts); });
}

void DashboardScreen::exportDashboardPng() {
    const std::shared_ptr<const OrvTallyscopeText> texts = currentTexts();
    // widgetPng renders the whole screen, not just the visible page.
    m_exporter->save(this, texts, DashboardExport::Format::png, texts->exportDashboardPng(),
                     QStringLiteral("tallyscope"), [this] { return widgetPng(this); });
}

void DashboardScreen::exportChartPng(QChartView* chartView) {
    const std::shared_ptr<const OrvTallyscopeText> texts = currentTexts();
    // The QPointer becomes null if the chart widget is destroyed before the exporter calls the
    // lambda, which then returns an empty QByteArray.
    const QPointer<QWidget> chart(chartView);
    m_exporter->save(this, texts, DashboardExport::Format::png, texts->saveChartPng(),
                     QStringLiteral("tallyscope-chart"),
                     [chart] { return chart ? widgetPng(chart) : QByteArray(); });
}

} // namespace tallyscope
