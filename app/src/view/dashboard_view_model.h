#pragma once

#include "data/aggregates/day_range.h"
#include "data/aggregates/dimension.h"
#include "data/aggregates/range_selection.h"
#include "data/aggregates/record_filter.h"
#include "data/aggregates/view_counts.h"
#include "data/view/view_source.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

template <typename T>
class QFutureWatcher;

namespace tallyscope {

class Clock;

// What the dashboard shows, without a widget: the range, the filter keys of every filterable
// dimension, the selected user, and the figures of that view, asked of a ViewSource.
//
// Each action (a new range, a filter added or removed, the filters cleared, a user selected, a
// new source) emits stateChanged() at once, so that chips, title, picker and list follow, and
// asks the source once; when the source has answered, countsChanged() follows, once. The
// previous period's totals come with the same answer. An answer to a request that a newer one
// has replaced is never shown. A failure is reported once through failed(), and the figures
// stay as they were. An action that changes nothing asks nothing and emits nothing.
//
// The range is kept in the preferences as "dashboard.range" and read back by restoreRange(); a
// range set before the stored one has been read is the one that stays. "Today", which presets
// and the comparison count from, comes from the clock.
class DashboardViewModel : public QObject {
    Q_OBJECT

public:
    // The period the view is compared with and its totals.
    struct Comparison {
        DayRange current;
        DayRange previous;
        PeriodTotals previousTotals;
    };

    explicit DashboardViewModel(std::shared_ptr<const Clock> clock, QObject* parent = nullptr);
    ~DashboardViewModel() override;

    const RangeSelection& range() const { return m_range; }
    // The keys of every filterable dimension (those of a dimension that is not filterable stay
    // empty).
    const PerDimension<QStringList>& filters() const { return m_keys; }
    // Keys set across the filterable dimensions.
    int filterCount() const;
    // The selected user's key (normalizeUser); nothing for all users.
    const std::optional<QString>& selectedUser() const { return m_user; }
    // What is in view now: the range's days today, the filter keys and the user.
    RecordFilter filter() const;
    // The days the custom-range pop-up starts on: those of the range, else every day with runs,
    // else today.
    DayRange pickerDays() const;
    // Today as a day number, by the clock in the system's time zone.
    std::int64_t today() const;

    const std::shared_ptr<ViewSource>& source() const { return m_source; }
    // Whether a request is waiting for its answer.
    bool isCounting() const { return m_pending != nullptr; }
    // Whether an answer has been shown yet.
    bool hasFigures() const { return m_hasFigures; }
    // The figures last shown and what they were asked for.
    const ViewFigures& figures() const { return m_figures; }
    const ViewRequest& shownRequest() const { return m_shown; }
    // The comparison of the figures last shown; nothing without a range or totals.
    std::optional<Comparison> comparison() const;
    // The user list of the figures last shown: the users with runs in view. A selected user
    // without any stays selected but is not listed, so no entry is highlighted.
    TextCounts listedUsers() const;

public slots:
    void setSource(std::shared_ptr<tallyscope::ViewSource> source);
    void setRange(const tallyscope::RangeSelection& range);
    // A time chart's key, a month "YYYY-MM" or a day "YYYY-MM-DD", as a custom range; any other
    // key changes nothing.
    void narrowToTimeKey(const QString& key);
    // Alongside the keys already set; a key already set, or a dimension that cannot be
    // filtered, changes nothing.
    void addFilter(tallyscope::Dimension dimension, const QString& key);
    void removeFilter(tallyscope::Dimension dimension, const QString& key);
    // Every filter key; the range and the user stay.
    void clearFilters();
    // The same user again changes nothing.
    void selectUser(const std::optional<QString>& user);
    // Starts reading the stored range, which replaces the range unless one was set meanwhile.
    // An unreadable value is logged and leaves all time.
    void restoreRange();

signals:
    void stateChanged();
    void countsChanged(const tallyscope::ViewCounts& counts);
    void failed(const QString& message);

private:
    // The state changed: tells at once and asks the source for the new view.
    void changed();
    void request();
    void answered(QFutureWatcher<ViewFigures>* watcher, const ViewRequest& request);
    void askDaySpan();
    QCoro::Task<> readStoredRange();

    std::shared_ptr<const Clock> m_clock;
    std::shared_ptr<ViewSource> m_source;
    RangeSelection m_range;
    // Set once a range is set, so that a stored one read later does not replace it.
    bool m_rangePicked = false;
    PerDimension<QStringList> m_keys;
    std::optional<QString> m_user;
    std::optional<DayRange> m_daySpan;

    // The request waiting for its answer; an older one is dropped when a newer one is made.
    QFutureWatcher<ViewFigures>* m_pending = nullptr;
    bool m_hasFigures = false;
    ViewFigures m_figures;
    ViewRequest m_shown;
};

} // namespace tallyscope
