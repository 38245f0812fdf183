#include "widgets/charts/monthly_chart.h"

#include "core/string_extension.h"
#include "frame/l10n/orv_localizations.h"
#include "l10n/orv_tallyscope_text.h"
#include "widgets/charts/count_table_model.h"
#include "widgets/charts/time_axis_labels.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QTimer>

#include <algorithm>

namespace tallyscope {

MonthlyChart::MonthlyChart(QWidget* parent)
    : CountBarChart(parent)
    , m_fitLater(new QTimer(this)) {
    // The labels are chosen to fit; Qt's own cutting to an even share of the axis would only
    // shorten texts that have the room.
    xAxis()->setTruncateLabels(false);
    // The plot area changes inside the chart's layout pass; the labels follow once it is done.
    m_fitLater->setSingleShot(true);
    m_fitLater->setInterval(0);
    connect(m_fitLater, &QTimer::timeout, this, &MonthlyChart::fitLabels);
    connect(chart(), &QChart::plotAreaChanged, m_fitLater, qOverload<>(&QTimer::start));
}

void MonthlyChart::setTimeScale(TimeUnit unit, TimelineSpan span) {
    Scale scale = Scale::days;
    if (unit == TimeUnit::month) {
        scale = span == TimelineSpan::range ? Scale::rangeMonths : Scale::allTimeMonths;
    }
    if (scale == m_scale) {
        return;
    }
    m_scale = scale;
    relabel();
    // The table's key column is named after the unit.
    scheduleRebuild();
}

void MonthlyChart::setData(const DashboardData& data) {
    setTimeline(TimeUnit::month, data.countByYearMonth());
}

void MonthlyChart::setTimeline(TimeUnit unit, const TextCounts& timeline, TimelineSpan span) {
    setTimeScale(unit, span);
    const bool anyRuns = std::any_of(timeline.cbegin(), timeline.cend(),
                                     [](const auto& row) { return row.second > 0; });
    QStringList keys;
    QList<qint64> counts;
    if (anyRuns) {
        for (const auto& [key, count] : timeline) {
            keys << key;
            counts << count;
        }
    }
    tableModel()->setRows(std::move(keys), std::move(counts));
}

QStringList MonthlyChart::axisLabels() const {
    if (!fitsLabels()) {
        QStringList labels;
        for (const QString& key : keys()) {
            labels << monthAxisLabel(key);
        }
        return labels;
    }
    const QRectF plot = chart()->plotArea();
    if (keys().isEmpty() || plot.width() <= 0) {
        // Not laid out yet: fitted once the plot area is known.
        return QStringList(keys().size(), QString());
    }
    // Bar i stands at x = i on an axis from -0.5 to n - 0.5 across the plot.
    const auto bars = static_cast<qreal>(keys().size());
    const qreal step = plot.width() / bars;
    const QRectF whole = chart()->rect();
    const BarPlacement placement{plot.left() + step / 2, step, whole.left(), whole.right()};
    const QFontMetricsF metrics(xAxis()->labelsFont());
    return m_scale == Scale::days ? fitDayLabels(keys(), m_locale, metrics, placement)
                                  : fitMonthLabels(keys(), m_locale, metrics, placement);
}

QString MonthlyChart::keyTitle(const OrvTallyscopeText& texts) const {
    return m_scale == Scale::days ? texts.columnDay() : texts.columnMonth();
}

void MonthlyChart::refreshTexts() {
    CountBarChart::refreshTexts();
    if (const auto* texts = OrvLocalizations::lookup<OrvTallyscopeText>(this)) {
        chartView()->setToolTip(texts->timeZoneNote());
        const QLocale locale(texts->localeName());
        if (locale != m_locale) {
            m_locale = locale;
            fitLabels();
        }
    }
}

void MonthlyChart::fitLabels() {
    if (fitsLabels() && !keys().isEmpty() && chart()->plotArea().width() > 0) {
        relabel();
    }
}

QString monthAxisLabel(const QString& monthKey) {
    const qint64 month = toInt(afterFirst(monthKey, u"-"));
    return month == 1 || month == 7 ? monthKey : QString();
}

} // namespace tallyscope
