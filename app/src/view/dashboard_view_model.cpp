/*
 * Keeps the dashboard's range, filter keys and user, and turns each change into one asynchronous
 * count on the current ViewSource. A state change goes through changed(), which emits
 * stateChanged() and then calls request(). request() drops any waiting watcher and watches a new
 * count; answered() keeps the figures only if that watcher is still m_pending. A new source also
 * starts askDaySpan(), whose answer is kept only while that source is current. setRange() stores
 * the range, and readStoredRange() applies the stored one only if no range was set first.
 */
#include "view/dashboard_view_model.h"

#include "core/failure_text.h"
#include "data/cache/clock.h"
#include "frame/models/start_unawaited.h"
#include "frame/preferences/orv_preferences.h"

#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcDashboardViewModel, "DashboardViewModel")

const QString rangeKey = QStringLiteral("dashboard.range");

} // namespace

DashboardViewModel::DashboardViewModel(std::shared_ptr<const Clock> clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock)) {}

DashboardViewModel::~DashboardViewModel() = default;

int DashboardViewModel::filterCount() const {
    // Only the keys are put in this filter, so the range and user are not counted.
    RecordFilter keys;
    keys.keys = m_keys;
    return static_cast<int>(keys.filterCount());
}

RecordFilter DashboardViewModel::filter() const {
    RecordFilter filter;
    // The range is resolved against today at each call, so a preset's days depend on the day this
    // runs.
    filter.range = m_range.days(today());
    filter.keys = m_keys;
    filter.user = m_user;
    return filter;
}

std::int64_t DashboardViewModel::today() const {
    return localToday(m_clock->nowUtcMicros());
}

DayRange DashboardViewModel::pickerDays() const {
    const std::int64_t now = today();
    if (const std::optional<DayRange> days = m_range.days(now)) {
        return *days;
    }
    // With no days from the range and no span yet answered, this gives a one-day range {today,
    // today}.
    return m_daySpan.value_or(DayRange{now, now});
}

std::optional<DashboardViewModel::Comparison> DashboardViewModel::comparison() const {
    // Reads m_shown rather than the current state, so the comparison matches the figures on screen
    // even while a newer count waits.
    if (!m_figures.previous || !m_shown.filter.range || !m_shown.previous) {
        return std::nullopt;
    }
    return Comparison{*m_shown.filter.range, *m_shown.previous, *m_figures.previous};
}

TextCounts DashboardViewModel::listedUsers() const {
    TextCounts users = m_figures.counts.byDimension[selectionDimension];
    std::erase_if(users, [](const auto& entry) { return entry.second <= 0; });
    return users;
}

void DashboardViewModel::setSource(std::shared_ptr<ViewSource> source) {
    // Pointers are compared, so a different source object with equal data still recounts.
    if (source == m_source) {
        return;
    }
    m_source = std::move(source);
    // The old source's span no longer applies; until the new one answers, pickerDays() falls back
    // past it.
    m_daySpan.reset();
    askDaySpan();
    changed();
}

void DashboardViewModel::setRange(const RangeSelection& range) {
    // Set before the equality check, so re-picking the current range still stops a later stored
    // range from replacing it.
    m_rangePicked = true;
    if (range == m_range) {
        return;
    }
    m_range = range;
    startUnawaited(OrvPreferences::set(rangeKey, storedRangeText(m_range)), lcDashboardViewModel(),
                   QStringLiteral("Storing the range"));
    changed();
}

void DashboardViewModel::narrowToTimeKey(const QString& key) {
    if (const std::optional<DayRange> days = daysOfTimeKey(key)) {
        setRange(RangeSelection::customDays(*days));
    }
}

void DashboardViewModel::addFilter(Dimension dimension, const QString& key) {
    QStringList& keys = m_keys[dimension];
    if (!infoOf(dimension).filterable || keys.contains(key)) {
        return;
    }
    keys.append(key);
    changed();
}

void DashboardViewModel::removeFilter(Dimension dimension, const QString& key) {
    // removeAll returns how many copies went, so removing an absent key emits nothing.
    if (m_keys[dimension].removeAll(key) > 0) {
        changed();
    }
}

void DashboardViewModel::clearFilters() {
    if (filterCount() == 0) {
        return;
    }
    m_keys = {};
    changed();
}

void DashboardViewModel::selectUser(const std::optional<QString>& user) {
    if (user == m_user) {
        return;
    }
    m_user = user;
    changed();
}

void DashboardViewModel::restoreRange() {
    startUnawaited(readStoredRange(), lcDashboardViewModel(),
                   QStringLiteral("Restoring the range"));
}

QCoro::Task<> DashboardViewModel::readStoredRange() {
    // After the co_await, members are touched only while self shows the model still exists.
    const QPointer<DashboardViewModel> self(this);
    QCoro::Task<std::optional<QString>> reading = OrvPreferences::getString(rangeKey);
    const std::optional<QString> stored = co_await reading;
    // A range set meanwhile is newer than the stored one.
    if (!self || !stored || m_rangePicked) {
        co_return;
    }
    const std::optional<RangeSelection> range = rangeSelectionFromText(*stored);
    if (!range) {
        qCWarning(lcDashboardViewModel).noquote()
            << QStringLiteral("\"%1\" holds \"%2\", which names no range; showing all time")
                   .arg(rangeKey, *stored);
        co_return;
    }
    // A stored range equal to the current one causes no recount.
    if (*range != m_range) {
        m_range = *range;
        changed();
    }
}

void DashboardViewModel::changed() {
    // Listeners see the new state before its count is asked, and each change starts one request.
    emit stateChanged();
    request();
}

void DashboardViewModel::request() {
    if (m_pending) {
        // Its answer would be out of date; the source cancels the count itself.
        m_pending->disconnect(this);
        m_pending->deleteLater();
        m_pending = nullptr;
    }
    // Without a source the state still changes, but nothing is counted and m_pending stays null.
    if (!m_source) {
        return;
    }
    ViewRequest request;
    request.filter = filter();
    if (request.filter.range) {
        request.previous = previousRange(m_range.preset, *request.filter.range);
    }
    auto* watcher = new QFutureWatcher<ViewFigures>(this);
    m_pending = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, request] { answered(watcher, request); });
    watcher->setFuture(m_source->count(request));
}

void DashboardViewModel::answered(QFutureWatcher<ViewFigures>* watcher,
                                  const ViewRequest& request) {
    watcher->deleteLater();
    // The watcher is deleted on every path; a finished signal from one already replaced is
    // ignored.
    if (watcher != m_pending) {
        return;
    }
    m_pending = nullptr;
    std::optional<ViewFigures> figures;
    QString failure;
    try {
        // Throws what the source failed with.
        watcher->future().waitForFinished();
        // A future that finished without a result is reported as a failure rather than shown as
        // empty figures.
        if (watcher->future().resultCount() > 0) {
            figures = watcher->future().result();
        } else {
            failure = QStringLiteral("the count was cancelled");
        }
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    // On failure, m_figures, m_shown and m_hasFigures keep their last values.
    if (!figures) {
        qCWarning(lcDashboardViewModel).noquote() << "Counting the view failed:" << failure;
        emit failed(failure);
        return;
    }
    m_figures = *std::move(figures);
    // m_shown changes together with the figures, so comparison() and shownRequest() describe the
    // same answer.
    m_shown = request;
    m_hasFigures = true;
    emit countsChanged(m_figures.counts);
}

void DashboardViewModel::askDaySpan() {
    if (!m_source) {
        return;
    }
    // Day-span watchers are not dropped when the source changes; the check on the captured source
    // discards stale answers instead.
    auto* watcher = new QFutureWatcher<std::optional<DayRange>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, source = std::weak_ptr<ViewSource>(m_source)] {
                watcher->deleteLater();
                // The weak pointer does not keep the old source alive; if the source was replaced
                // since, the answer is dropped.
                if (source.lock() != m_source) {
                    return;
                }
                try {
                    watcher->future().waitForFinished();
                    if (watcher->future().resultCount() > 0) {
                        m_daySpan = watcher->future().result();
                        // Only stateChanged() follows, since the span affects the picker and not
                        // the counts.
                        emit stateChanged();
                    }
                } catch (...) {
                    // The pop-up then starts on the range or today; the counts report the
                    // source's failures.
                    qCWarning(lcDashboardViewModel).noquote()
                        << "Asking for the days with runs failed:"
                        << failureText(std::current_exception());
                }
            });
    watcher->setFuture(m_source->daySpan());
}

} // namespace tallyscope
