#include "screens/dashboard_screen.h"

#include "core/failure_text.h"
#include "data/aggregates/record_filter.h"
#include "data/aggregates/record_index.h"
#include "data/aggregates/view_csv.h"
#include "data/cache/record_file_cache.h"
#include "data/loader/record_data_loader.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_circular_progress_indicator.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/layout/divider.h"
#include "frame/components/layout/orv_app_bar.h"
#include "frame/components/layout/orv_min_size_container.h"
#include "frame/components/layout/orv_scaffold.h"
#include "frame/components/layout/orv_scroll_container_v2.h"
#include "frame/components/overlay/orv_toast.h"
#include "frame/components/overlay/orv_tooltip.h"
#include "frame/components/pickers/orv_dark_mode_toggle_button.h"
#include "frame/components/pickers/orv_locale_picker.h"
#include "frame/cross_scroll/cross_scroll_view.h"
#include "frame/models/i_application.h"
#include "frame/models/start_unawaited.h"
#include "frame/preferences/orv_preferences.h"
#include "l10n/fixed_texts.h"
#include "l10n/orv_tallyscope_text.h"
#include "screens/dashboard_shortcuts.h"
#include "state/orv_provider.h"
#include "state/orv_tree_guard.h"
#include "widgets/appbar/freshness_indicator.h"
#include "widgets/appbar/shortcut_overlay.h"
#include "widgets/charts/chart_card.h"
#include "widgets/charts/chart_image_menu.h"
#include "widgets/charts/monthly_chart.h"
#include "widgets/charts/os_pie_chart.h"
#include "widgets/charts/top_apps_chart.h"
#include "widgets/export/dashboard_export.h"
#include "widgets/export/export_button.h"
#include "widgets/export/export_file.h"
#include "widgets/export/file_dialog_save_location_picker.h"
#include "widgets/range/range_picker.h"
#include "widgets/summary/section_title.h"
#include "widgets/summary/summary_row.h"
#include "widgets/users/user_list.h"

#include <QChartView>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcDashboardScreen, "DashboardScreen")

const QString rangeKey = QStringLiteral("dashboard.range");

// Runs work, which throws nothing, on the global thread pool; the future finishes after it.
QFuture<void> runOnPool(std::function<void()> work) {
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        work();
        promise->finish();
    });
    return future;
}

} // namespace

// The outcome of counting a reload on the pool.
struct DashboardScreen::Preparation {
    std::optional<DashboardRecords::Reloaded> reloaded;
    std::exception_ptr failure;
};

DashboardScreen::DashboardScreen(RecordList records, std::shared_ptr<RecordFileCache> cache,
                                 QWidget* parent)
    : DashboardScreen(std::move(records), cache, std::make_unique<RecordDataLoader>(cache),
                      parent) {}

DashboardScreen::DashboardScreen(RecordList records, std::shared_ptr<RecordFileCache> cache,
                                 std::unique_ptr<RecordDataLoader> loader, QWidget* parent)
    : OrvComponent(parent)
    , m_records(std::move(records))
    , m_cache(std::move(cache))
    , m_loader(std::move(loader))
    , m_loadedAt(m_loader->clock()->nowUtcMicros())
    , m_exporter(std::make_unique<DashboardExport>(std::make_shared<FileDialogSaveLocationPicker>(),
                                                   m_loader->clock())) {
    m_title = new OrvText(fixedText::appTitle);
    m_appBar = new OrvAppBar(m_title, {}, makeActions());
    auto* scaffold = new OrvScaffold(makeBody(), {m_appBar});
    setView(new OrvMinSizeContainer(scaffold, minContentWidth, minContentHeight));
    m_shortcutOverlay = new ShortcutOverlay(this);
    m_shortcuts =
        new DashboardShortcuts(this, {
                                         .reload = [this] { pressReload(); },
                                         .focusSearch = [this] { focusUserSearch(); },
                                         .openExport = [this] { m_export->openMenu(); },
                                         .toggleDarkMode = [this] { toggleDarkMode(); },
                                         .clearFilters = [this] { clearFilters(); },
                                         .toggleHelp = [this] { m_shortcutOverlay->toggle(); },
                                     });
}

DashboardScreen::~DashboardScreen() {
    // A reload being counted on the pool reads the records.
    m_preparing.waitForFinished();
    beginLeaving();
    // The charts and the list go before the records they were given views of.
    destroySubtree();
}

QList<QWidget*> DashboardScreen::makeActions() {
    m_rangePicker = new RangePicker;
    m_rangePicker->setOnChanged([this](const RangeSelection& range) { setRange(range); });
    m_reloadButton = OrvButton::icon(OrvIcons::refresh, [this] { pressReload(); });
    m_reloadButton->setObjectName(QStringLiteral("reload"));
    m_busy = new OrvCircularProgressIndicator(2);
    m_busy->setFixedSize(busyIndicatorSize, busyIndicatorSize);
    // While reloading, the busy indicator stands where the reload button was.
    auto* reloadSlot = new QWidget;
    auto* slotLayout = new QHBoxLayout(reloadSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    m_reloadAction = new OrvTooltip(fixedText::reloadTooltip, m_reloadButton);
    m_busyBox = m_busy;
    m_busyBox->hide();
    slotLayout->addWidget(m_reloadAction, 0, Qt::AlignCenter);
    slotLayout->addWidget(m_busyBox, 0, Qt::AlignCenter);

    m_clearCacheButton = OrvButton::icon(OrvIcons::clear, [this] { pressClearCache(); });
    m_clearCacheButton->setObjectName(QStringLiteral("clearCache"));
    m_freshness = new FreshnessIndicator;
    m_export = new ExportButton([this] { exportCsv(); }, [this] { exportDashboardPng(); });
    m_darkModeToggle = new OrvDarkModeToggleButton;
    m_localePicker = new OrvLocalePicker;
    return {m_freshness,   m_rangePicker,
            reloadSlot,    new OrvTooltip(fixedText::clearCacheTooltip, m_clearCacheButton),
            m_export,      m_darkModeToggle,
            m_localePicker};
}

QWidget* DashboardScreen::makeBody() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_chips = new FilterChips;
    m_chips->setOnRemove(
        [this](const FilterChips::Filter& filter) { removeFilter(filter.dimension, filter.key); });
    m_chips->setOnClear([this] { clearFilters(); });
    column->addWidget(m_chips);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addLayout(row, 1);

    m_userList = new UserList;
    m_userList->setFixedWidth(userListWidth);
    m_userList->setOnSelect([this](const std::optional<QString>& user) { select(user); });
    row->addWidget(m_userList);

    auto* divider = new Divider;
    divider->setMinimumHeight(0);
    divider->setMaximumHeight(QWIDGETSIZE_MAX);
    divider->setFixedWidth(1);
    divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(divider);

    m_figuresScroll = new OrvScrollContainerV2(makeRightSide());
    row->addWidget(m_figuresScroll, 1);
    return body;
}

QWidget* DashboardScreen::makeRightSide() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("dashboardContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(0);

    m_summary = new SummaryRow;
    column->addWidget(m_summary);
    column->addSpacing(sectionSpace);
    m_monthlyTitle = new SectionTitle;
    column->addWidget(m_monthlyTitle);
    m_monthly = new MonthlyChart;
    m_monthly->setOnBarClicked([this](const QString& key) { narrowToTimeKey(key); });
    column->addWidget(new ChartCard(m_monthly, m_monthly->tableModel(), monthlyCardHeight));

    const auto section = [](SectionTitle* title, QWidget* card) {
        auto* part = new QWidget;
        auto* partColumn = new QVBoxLayout(part);
        partColumn->setContentsMargins(0, 0, 0, 0);
        partColumn->setSpacing(0);
        partColumn->addSpacing(sectionSpace);
        partColumn->addWidget(title);
        partColumn->addWidget(card);
        partColumn->addStretch(1);
        return part;
    };
    auto* charts = new QHBoxLayout;
    charts->setSpacing(rowSpacing);
    m_appsTitle = new SectionTitle;
    m_appsTitle->setTitle(fixedText::appsTitle);
    m_topApps = new TopAppsChart;
    m_topApps->setOnBarClicked([this](const QString& app) { addAppFilter(app); });
    charts->addWidget(
        section(m_appsTitle, new ChartCard(m_topApps, m_topApps->tableModel(), chartCardHeight)),
        3);
    m_osTitle = new SectionTitle;
    m_osTitle->setTitle(fixedText::osTitle);
    m_osPie = new OsPieChart;
    m_osPie->setOnOsClicked([this](const QString& os) { addOsFilter(os); });
    charts->addWidget(
        section(m_osTitle, new ChartCard(m_osPie, m_osPie->tableModel(), chartCardHeight)), 2);
    column->addLayout(charts);
    column->addStretch(1);
    for (QChartView* view : content->findChildren<QChartView*>()) {
        new ChartImageMenu(view, [this, view] { exportChartPng(view); });
        // A chart is no control: the keyboard passes it by.
        view->setFocusPolicy(Qt::NoFocus);
    }
    return content;
}

QList<SectionTitle*> DashboardScreen::sectionTitles() const {
    return {m_monthlyTitle, m_appsTitle, m_osTitle};
}

void DashboardScreen::initState() {
    // The screen is made for the tree below the application service.
    of<IApplication>(this);
    startUnawaited(restoreRange(), lcDashboardScreen(), QStringLiteral("Restoring the range"));
}

void DashboardScreen::select(std::optional<QString> user) {
    if (m_records.select(std::move(user))) {
        m_viewChanged = true;
        scheduleRebuild();
    }
}

void DashboardScreen::setRange(const RangeSelection& range) {
    m_rangePicked = true;
    if (range == m_range) {
        return;
    }
    m_range = range;
    startUnawaited(OrvPreferences::set(rangeKey, storedRangeText(m_range)), lcDashboardScreen(),
                   QStringLiteral("Storing the range"));
    recount(m_records.filter());
}

void DashboardScreen::addAppFilter(const QString& app) {
    addFilter(Dimension::app, app);
}

void DashboardScreen::addOsFilter(const QString& os) {
    addFilter(Dimension::os, os);
}

void DashboardScreen::addFilter(Dimension dimension, const QString& value) {
    RecordFilter filter = m_records.filter();
    QStringList& values = filter.keys[dimension];
    if (values.contains(value)) {
        return;
    }
    values.append(value);
    recount(std::move(filter));
}

void DashboardScreen::narrowToTimeKey(const QString& key) {
    if (const std::optional<DayRange> days = daysOfTimeKey(key)) {
        setRange(RangeSelection::customDays(*days));
    }
}

void DashboardScreen::removeFilter(Dimension dimension, const QString& value) {
    RecordFilter filter = m_records.filter();
    filter.keys[dimension].removeAll(value);
    recount(std::move(filter));
}

void DashboardScreen::clearFilters() {
    RecordFilter filter = m_records.filter();
    filter.keys = {};
    recount(std::move(filter));
}

int DashboardScreen::filterCount() const {
    return static_cast<int>(m_records.filter().filterCount());
}

void DashboardScreen::recount(RecordFilter filter) {
    filter.range = m_range.days(today());
    std::optional<DayRange> previous;
    if (filter.range) {
        previous = previousRange(m_range.preset, *filter.range);
    }
    if (m_records.setFilter(std::move(filter), previous)) {
        m_viewChanged = true;
        scheduleRebuild();
    }
}

std::int64_t DashboardScreen::today() const {
    return localToday(m_loader->clock()->nowUtcMicros());
}

DayRange DashboardScreen::shownDays() const {
    if (m_records.filter().range) {
        return *m_records.filter().range;
    }
    if (const std::optional<DayRange> span = m_records.index().daySpan()) {
        return *span;
    }
    const std::int64_t now = today();
    return {now, now};
}

QCoro::Task<> DashboardScreen::restoreRange() {
    const OrvTreeGuard<DashboardScreen> self(this);
    QCoro::Task<std::optional<QString>> reading = OrvPreferences::getString(rangeKey);
    const std::optional<QString> stored = co_await reading;
    // A range picked meanwhile is newer than the stored one.
    if (!self || !stored || m_rangePicked) {
        co_return;
    }
    const std::optional<RangeSelection> range = rangeSelectionFromText(*stored);
    if (!range) {
        qCWarning(lcDashboardScreen).noquote()
            << QStringLiteral("\"%1\" holds \"%2\", which names no range; showing all time")
                   .arg(rangeKey, *stored);
        co_return;
    }
    m_range = *range;
    recount(m_records.filter());
    scheduleRebuild();
}

QString DashboardScreen::title() const {
    return m_title->text();
}

void DashboardScreen::rebuild() {
    refreshTexts();
    m_reloadAction->setVisible(!m_reloading);
    m_busyBox->setVisible(m_reloading);
    m_freshness->setLoadedAt(m_loadedAt);
    m_freshness->setStaleCopies(m_staleCopies);
    if (m_viewChanged) {
        pushView();
    }
    m_userList->setSelectedUser(m_records.selectedUser());
    m_chips->setFilters(m_records.filter().keys);
    m_rangePicker->setSelection(m_range, shownDays());
    m_viewChanged = false;
}

void DashboardScreen::pushView() {
    const ViewCounts& view = m_records.view();
    TextCounts users = view.byDimension[Dimension::user];
    // The selected user stays listed, and so selected, when the range or a filter leaves them
    // without runs.
    if (const std::optional<QString>& user = m_records.selectedUser();
        user && std::none_of(users.cbegin(), users.cend(),
                             [&](const auto& entry) { return entry.first == *user; })) {
        users.emplace_back(*user, 0);
    }
    m_userList->setCounts(std::move(users));
    std::optional<SummaryRow::Comparison> comparison;
    if (m_records.previousTotals()) {
        comparison = SummaryRow::Comparison{*m_records.filter().range, *m_records.previousRange(),
                                            *m_records.previousTotals()};
    }
    m_summary->setView(view, comparison);
    m_monthly->setTimeline(view.timeUnit, view.timeline,
                           m_records.filter().range ? MonthlyChart::TimelineSpan::range
                                                    : MonthlyChart::TimelineSpan::allTime);
    m_topApps->setApps(view.byDimension[Dimension::app], view.topAppUsers);
    m_osPie->setCounts(view.byDimension[Dimension::os]);
}

void DashboardScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && isMounted()) {
        refreshTexts();
    }
    OrvComponent::changeEvent(event);
}

void DashboardScreen::refreshTexts() {
    // Runs from event handlers too, where an exception must not escape.
    try {
        const OrvTallyscopeText& texts = OrvTallyscopeText::of(this);
        const std::optional<QString>& user = m_records.selectedUser();
        QString title =
            fixedText::appTitle + fixedText::titleSeparator + (user ? *user : texts.allUsers());
        if (const int filters = filterCount(); filters > 0) {
            title += fixedText::titleStateSeparator + texts.filterCount(filters);
        }
        m_title->setText(title);
        m_monthlyTitle->setTitle(texts.monthlyActivity());
        refreshAccessibleNames(texts);
    } catch (const std::exception& e) {
        qCCritical(lcDashboardScreen).noquote()
            << "Reading the dashboard texts failed:" << e.what();
    }
}

void DashboardScreen::refreshAccessibleNames(const OrvTallyscopeText& texts) {
    // The icon buttons show no text, so a screen reader has only these names; the pickers make
    // their controls once they are in the tree.
    m_reloadButton->control()->setAccessibleName(texts.reloadData());
    m_clearCacheButton->control()->setAccessibleName(texts.clearDiskCache());
    if (OrvButton* darkMode = m_darkModeToggle->button()) {
        darkMode->control()->setAccessibleName(texts.toggleDarkMode());
    }
    if (QWidget* language = m_localePicker->select()) {
        for (QWidget* control : language->findChildren<QWidget*>()) {
            if (control->focusPolicy() != Qt::NoFocus) {
                control->setAccessibleName(texts.language());
            }
        }
    }
    // The scroll views take the focus to scroll by keyboard: the figures' and, around
    // everything, the one that scrolls a window smaller than the screen's minimum size.
    for (CrossScrollView* scroll : findChildren<CrossScrollView*>()) {
        scroll->setAccessibleName(m_figuresScroll->isAncestorOf(scroll) ? texts.figures()
                                                                        : texts.dashboard());
    }
}

std::shared_ptr<const OrvTallyscopeText> DashboardScreen::currentTexts() const {
    return lookupOrvTallyscopeText(OrvTallyscopeText::of(this).localeName());
}

QCoro::Task<> DashboardScreen::_reloadData() {
    if (m_reloading) {
        co_return;
    }
    const OrvTreeGuard<DashboardScreen> self(this);
    const std::shared_ptr<const OrvTallyscopeText> texts = currentTexts();
    m_reloading = true;
    scheduleRebuild();

    std::optional<ReloadDataResult> result;
    QString failure;
    try {
        const QList<int> staleYears = m_staleCopies.keys();
        QCoro::Task<ReloadDataResult> reloading = m_loader->reloadMissingAndCurrent(
            m_records.records(), QSet<int>(staleYears.cbegin(), staleYears.cend()));
        result = co_await reloading;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    std::shared_ptr<Preparation> preparation;
    std::shared_ptr<const ReloadDataResult> reloaded;
    if (result) {
        // Replacing and counting millions of records takes long enough to stall the window, so
        // it runs on the pool; the records it reads do not change meanwhile (only a reload
        // replaces them), and the destructor waits for it before they go.
        preparation = std::make_shared<Preparation>();
        reloaded = std::make_shared<const ReloadDataResult>(*std::move(result));
        m_preparing = runOnPool([preparation, reloaded, &records = m_records.records()] {
            try {
                preparation->reloaded.emplace(DashboardRecords::prepareReload(records, *reloaded));
            } catch (...) {
                preparation->failure = std::current_exception();
            }
        });
        QFuture<void> preparing = m_preparing;
        co_await preparing;
        if (!self) {
            co_return;
        }
        if (preparation->failure) {
            failure = failureText(preparation->failure);
        }
    }
    if (preparation && preparation->reloaded) {
        m_records.adopt(*std::move(preparation->reloaded));
        for (const int year : reloaded->years) {
            m_staleCopies.remove(year);
        }
        m_staleCopies.insert(reloaded->staleCopies);
        m_loadedAt = m_loader->clock()->nowUtcMicros();
        // A reload can pass midnight; the range follows today.
        recount(m_records.filter());
        m_viewChanged = true;
        OrvToast(
            texts->reloadedYears(reloaded->years, static_cast<qint64>(reloaded->records.size())))
            .show(this, ErrorSeverity::ok);
    } else {
        OrvToast(texts->failedToReloadData(failure)).show(this, ErrorSeverity::error);
    }
    m_reloading = false;
    scheduleRebuild();
}

void DashboardScreen::pressReload() {
    startUnawaited(_reloadData(), lcDashboardScreen(), QStringLiteral("Reloading the data"));
}

void DashboardScreen::focusUserSearch() {
    QLineEdit* field = m_userList->searchField();
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

void DashboardScreen::toggleDarkMode() {
    // The toggle's own press, so the choice is stored as when it is clicked.
    if (OrvButton* button = m_darkModeToggle->button()) {
        button->control()->click();
    }
}

void DashboardScreen::setStaleCopies(StaleCopies copies) {
    m_staleCopies = std::move(copies);
    scheduleRebuild();
}

void DashboardScreen::setSaveLocationPicker(std::shared_ptr<SaveLocationPicker> picker) {
    m_exporter->setPicker(std::move(picker));
}

void DashboardScreen::exportCsv() {
    const std::shared_ptr<const OrvTallyscopeText> texts = currentTexts();
    m_exporter->save(this, texts, DashboardExport::Format::csv, texts->exportCsv(),
                     QStringLiteral("tallyscope"), [this] {
                         // What is in view: range, filters and user, as counted for the screen.
                         return viewCsv(m_records.view());
                     });
}

void DashboardScreen::exportDashboardPng() {
    const std::shared_ptr<const OrvTallyscopeText> texts = currentTexts();
    m_exporter->save(this, texts, DashboardExport::Format::png, texts->exportDashboardPng(),
                     QStringLiteral("tallyscope"), [this] { return widgetPng(this); });
}

void DashboardScreen::exportChartPng(QWidget* chartView) {
    const std::shared_ptr<const OrvTallyscopeText> texts = currentTexts();
    const QPointer<QWidget> chart(chartView);
    m_exporter->save(this, texts, DashboardExport::Format::png, texts->saveChartPng(),
                     QStringLiteral("tallyscope-chart"),
                     [chart] { return chart ? widgetPng(chart) : QByteArray(); });
}

void DashboardScreen::pressClearCache() {
    // A reload reads and writes the cache; clearing it meanwhile is not offered.
    if (m_reloading) {
        return;
    }
    startUnawaited(_clearCache(), lcDashboardScreen(), QStringLiteral("Clearing the cache"));
}

QCoro::Task<> DashboardScreen::_clearCache() {
    const OrvTreeGuard<DashboardScreen> self(this);
    const std::shared_ptr<const OrvTallyscopeText> texts = currentTexts();
    // The cache lives until the clearing ends, even when the screen goes first.
    const std::shared_ptr<RecordFileCache> cache = m_cache;
    std::optional<QString> failure;
    try {
        QCoro::Task<> clearing = cache->clearAll();
        co_await clearing;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        OrvToast(texts->failedToClearCache(*failure)).show(this, ErrorSeverity::error);
    } else {
        OrvToast(fixedText::cacheCleared).show(this, ErrorSeverity::info);
    }
}

} // namespace tallyscope
