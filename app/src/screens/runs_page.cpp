/*
 * Shows the runs of one filter as a table over a RunTableModel, with an app bar, a back button,
 * the run count, a description of the view, a sorting indicator and a CSV export button. The model
 * gets the source and filter once, at construction; its busy and list changes only schedule a
 * rebuild, and rebuild, initState and language changes all go through refreshTexts, which rewrites
 * every text and enabled state from the model as it is now. Export runs in two steps: exportCsv
 * asks the picker for a path, then exportTo runs a RunsExport, with a progress dialog for large
 * lists, and toasts its outcome.
 */
#include "screens/runs_page.h"

#include "data/aggregates/range_selection.h"
#include "data/cache/system_clock.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_circular_progress_indicator.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/layout/orv_app_bar.h"
#include "frame/components/layout/orv_min_size_container.h"
#include "frame/components/layout/orv_scaffold.h"
#include "frame/components/overlay/orv_toast.h"
#include "frame/components/overlay/orv_tooltip.h"
#include "frame/navigation/orv_navigator.h"
#include "l10n/fixed_texts.h"
#include "l10n/orv_tallyscope_text.h"
#include "widgets/export/export_file.h"
#include "widgets/export/file_dialog_save_location_picker.h"
#include "widgets/runs/run_table_model.h"
#include "widgets/runs/run_table_view.h"
#include "widgets/runs/runs_export.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QProgressDialog>
#include <QVBoxLayout>

#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcRunsPage, "RunsPage")

constexpr int minContentWidth = 1280;
constexpr int minContentHeight = 960;
// The dialog's range is 0 to 1000 whatever the run count, so its int value cannot overflow;
// 250,000 of 1,000,000 written shows as 250.
constexpr int progressSteps = 1000;

// What is in view, as the dashboard's chips and title say it: the days, each filter and the
// selected user, or all time.
QString describeView(const OrvTallyscopeText& texts, const QLocale& locale,
                     const RecordFilter& filter) {
    // The range, or the all-time name without one, comes first, then one chip per key in the order
    // of dimensions, then the selected user.
    QStringList parts;
    parts << (filter.range
                  ? shortDate(locale, filter.range->first) + fixedText::dateRangeSeparator +
                        shortDate(locale, filter.range->last)
                  : texts.rangeName(RangePreset::allTime));
    // keys is indexed by dimension; a dimension without keys adds no part.
    for (const DimensionInfo& info : dimensions) {
        for (const QString& key : filter.keys[info.dimension]) {
            parts << texts.filterChip(info.dimension, key);
        }
    }
    if (filter.user) {
        parts << texts.filterChip(selectionDimension, *filter.user);
    }
    // A range plus one application key gives two parts joined by the title separator.
    return parts.join(fixedText::titleStateSeparator);
}

} // namespace

RunsPage::RunsPage(Settings settings, QWidget* parent)
    : OrvComponent(parent)
    , m_settings(std::move(settings))
    , m_model(new RunTableModel(this)) {
    // Defaults are filled in here, so exportCsv can use the picker and the clock without checking
    // them.
    if (!m_settings.picker) {
        m_settings.picker = std::make_shared<FileDialogSaveLocationPicker>();
    }
    if (!m_settings.clock) {
        m_settings.clock = std::make_shared<SystemClock>();
    }
    m_title = new OrvText(fixedText::appTitle);
    // The button callbacks check this guard and do nothing once the page is gone.
    const QPointer<RunsPage> self(this);
    m_back = OrvButton::icon(OrvIcons::navigateBack, [self] {
        if (self) {
            self->goBack();
        }
    });
    m_back->setObjectName(QStringLiteral("runsBack"));
    m_appBar = new OrvAppBar(m_title, {m_back});
    // makeBody creates m_table and the heading widgets, which the connections below and
    // refreshTexts use, so it has to run before them.
    auto* scaffold = new OrvScaffold(makeBody(), {m_appBar});
    setView(new OrvMinSizeContainer(scaffold, minContentWidth, minContentHeight));

    m_backAction = new QAction(this);
    m_backAction->setShortcut(QKeySequence(Qt::Key_Escape));
    // The shortcut fires only while focus is inside this page, so Escape does not act on the
    // dashboard underneath.
    m_backAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_backAction, &QAction::triggered, this, &RunsPage::goBack);
    addAction(m_backAction);

    // Model changes only mark the page; the rebuild then refreshes every text at once.
    connect(m_model, &RunTableModel::busyChanged, this, [this] { scheduleRebuild(); });
    connect(m_model, &RunTableModel::listChanged, this, [this] { scheduleRebuild(); });
    connect(m_model, &RunTableModel::failed, this, [this](const QString& message) {
        OrvToast(currentTexts()->failedToListRuns(message)).show(this, ErrorSeverity::error);
    });
    // A full copy is silent; a toast is shown only when fewer runs were copied than were selected.
    connect(m_table, &RunTableView::copied, this, [this](qint64 copied, qint64 selected) {
        if (copied < selected) {
            OrvToast(currentTexts()->copiedFirstRuns(copied, selected))
                .show(this, ErrorSeverity::info);
        }
    });
    connect(m_table, &RunTableView::copyFailed, this, [this](const QString& message) {
        OrvToast(currentTexts()->failedToListRuns(message)).show(this, ErrorSeverity::error);
    });
    // Given last, once every connection is made, so change signals from the first listing reach
    // the page.
    m_model->setView(m_settings.source, m_settings.filter);
}

RunsPage::~RunsPage() {
    // An export still writing ends without a file: its object goes with the page.
    beginLeaving();
    destroySubtree();
}

QWidget* RunsPage::makeBody() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(12);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(12);
    // Stays empty until the model has a list; refreshTexts fills it.
    m_count = new OrvText(QString(),
                          {.style = {OrvTypography::Style::large, OrvTypography::Style::semiBold}});
    m_count->setObjectName(QStringLiteral("runsCount"));
    m_view = OrvText::nowrap(QString());
    m_view->setObjectName(QStringLiteral("runsView"));
    m_view->setStyle({OrvTypography::Style::textMuted});
    m_sorting = new QWidget;
    auto* sortingRow = new QHBoxLayout(m_sorting);
    sortingRow->setContentsMargins(0, 0, 0, 0);
    sortingRow->setSpacing(6);
    auto* spinner = new OrvCircularProgressIndicator(2);
    spinner->setFixedSize(16, 16);
    m_sortingText = new OrvText(QString(), {.style = {OrvTypography::Style::small}});
    sortingRow->addWidget(spinner);
    sortingRow->addWidget(m_sortingText);
    // Hidden until refreshTexts shows it while the model is busy.
    m_sorting->hide();
    const QPointer<RunsPage> self(this);
    m_exportButton = OrvButton::filled(QString(), [self] {
        if (self) {
            self->exportCsv();
        }
    });
    m_exportButton->setObjectName(QStringLiteral("exportRuns"));
    heading->addWidget(m_count, 0, Qt::AlignVCenter);
    heading->addWidget(m_view, 1, Qt::AlignVCenter);
    heading->addWidget(m_sorting, 0, Qt::AlignVCenter);
    heading->addWidget(m_exportButton, 0, Qt::AlignVCenter);
    column->addLayout(heading);

    m_table = new RunTableView;
    m_table->setProperty("orvTable", true);
    m_table->setModel(m_model);
    column->addWidget(m_table, 1);
    return body;
}

void RunsPage::initState() {
    refreshTexts();
}

void RunsPage::rebuild() {
    refreshTexts();
}

void RunsPage::changeEvent(QEvent* event) {
    // Texts are refreshed only once mounted; before that, initState does the first refresh.
    if (event->type() == QEvent::LanguageChange && isMounted()) {
        refreshTexts();
    }
    OrvComponent::changeEvent(event);
}

void RunsPage::refreshTexts() {
    // Runs from event handlers too, where an exception must not escape.
    try {
        const OrvTallyscopeText& texts = OrvTallyscopeText::of(this);
        m_title->setText(fixedText::appTitle + fixedText::titleSeparator + texts.runs());
        // While the model has no list the count stays empty, not zero.
        m_count->setText(m_model->list() ? texts.runCount(m_model->runCount()) : QString());
        m_view->setText(describeView(texts, locale(), m_settings.filter));
        m_sortingText->setText(texts.sortingRuns());
        m_sorting->setVisible(m_model->isBusy());
        // The label is the button's child OrvText; when the child is anything else the label is
        // left as it is.
        if (auto* label = qobject_cast<OrvText*>(m_exportButton->child())) {
            label->setText(texts.exportRunsCsv());
        }
        // Disabled without a list and while an export runs, the same two cases in which exportCsv
        // returns early.
        m_exportButton->setDisabled(m_model->list() == nullptr || m_export);
        m_back->control()->setAccessibleName(texts.backToDashboard());
        m_back->control()->setToolTip(texts.backToDashboard());
        m_table->setAccessibleName(texts.runsTable());
        QStringList titles{texts.columnTime()};
        QStringList toolTips{texts.timeColumnHint()};
        for (const DimensionInfo& info : dimensions) {
            titles << texts.runColumn(info.dimension);
            // Only the time column has a hint; one empty tooltip per dimension keeps toolTips as
            // long as titles.
            toolTips << QString();
        }
        m_model->setHeaders(titles, toolTips);
    } catch (const std::exception& e) {
        qCCritical(lcRunsPage).noquote() << "Reading the runs texts failed:" << e.what();
    }
}

QString RunsPage::countText() const {
    return m_count->text();
}

QString RunsPage::viewText() const {
    return m_view->text();
}

QString RunsPage::title() const {
    return m_title->text();
}

bool RunsPage::isSorting() const {
    return m_model->isBusy();
}

std::shared_ptr<const OrvTallyscopeText> RunsPage::currentTexts() const {
    // A shared pointer looked up by locale name, so the export handlers that capture it can use
    // the texts after this call returns.
    return lookupOrvTallyscopeText(OrvTallyscopeText::of(this).localeName());
}

void RunsPage::goBack() {
    // Pops only while this page is on top, so a back press arriving when something else is on top
    // does nothing.
    if (OrvNavigator* navigator = OrvNavigator::of(this);
        navigator != nullptr && navigator->currentPage() == this) {
        navigator->pop();
    }
}

void RunsPage::exportCsv() {
    if (!m_model->list() || m_export) {
        return;
    }
    const std::shared_ptr<const OrvTallyscopeText> texts = currentTexts();
    // The picker stays while a dialog runs its own event loop.
    const std::shared_ptr<SaveLocationPicker> picker = m_settings.picker;
    // The save dialog runs its own event loop, during which the page can be deleted; self is
    // checked before writing.
    const QPointer<RunsPage> self(this);
    const std::optional<QString> path = picker->pickSaveLocation(
        this, texts->exportRunsCsv(),
        suggestedFileName(QStringLiteral("tallyscope-runs"), m_settings.clock->nowUtcMicros(),
                          QStringLiteral("csv")),
        QStringLiteral("CSV (*.csv)"));
    // A cancelled dialog gives no path and nothing is written.
    if (path && self) {
        exportTo(*path, texts);
    }
}

void RunsPage::exportTo(const QString& path, std::shared_ptr<const OrvTallyscopeText> texts) {
    m_export = new RunsExport(m_model->list(), path, this);
    const qint64 total = m_export->total();
    // Below 100,000 runs there is no dialog; the export still runs and its outcome is still
    // toasted.
    if (total >= progressFromRuns) {
        m_progress = new QProgressDialog(texts->exportingRuns(0, total), texts->cancel(), 0,
                                         progressSteps, this);
        m_progress->setObjectName(QStringLiteral("runsExportProgress"));
        m_progress->setWindowTitle(texts->exportRunsCsv());
        // Shown at once and kept open at the maximum value; auto close and auto reset are off, so
        // only the finished handler below removes it.
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setMinimumDuration(0);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        // Cancel goes to the export, whose outcome then arrives as cancelled through finished.
        connect(m_progress, &QProgressDialog::canceled, m_export, &RunsExport::cancel);
        connect(m_export, &RunsExport::progressed, m_progress,
                [progress = m_progress.data(), texts](qint64 written, qint64 all) {
                    // The product is taken in qint64 and the divisor kept at least 1 for an empty
                    // list; 30,000 of 120,000 gives 250.
                    progress->setValue(int(written * progressSteps / std::max<qint64>(all, 1)));
                    progress->setLabelText(texts->exportingRuns(written, all));
                });
        m_progress->setValue(0);
    }
    connect(m_export, &RunsExport::finished, this,
            [this, path, texts](RunsExport::Outcome outcome, const QString& failure) {
                // deleteLater, because this runs inside the export's own signal.
                if (m_progress) {
                    m_progress->deleteLater();
                }
                m_export->deleteLater();
                // Cleared before the rebuild so that refreshTexts enables the export button again.
                m_export = nullptr;
                switch (outcome) {
                case RunsExport::Outcome::saved:
                    OrvToast(texts->savedTo(path)).show(this, ErrorSeverity::ok);
                    break;
                case RunsExport::Outcome::cancelled:
                    OrvToast(texts->exportCancelled()).show(this, ErrorSeverity::info);
                    break;
                case RunsExport::Outcome::failed:
                    OrvToast(texts->failedToSave(path, failure)).show(this, ErrorSeverity::error);
                    break;
                }
                scheduleRebuild();
            });
    // Started only after finished is connected, so an export that ends at once is still reported.
    m_export->start();
    // The rebuild disables the export button while this export runs.
    scheduleRebuild();
}

} // namespace tallyscope
