#include "widgets/charts/monthly_chart.h"

#include "core/string_extension.h"
#include "frame/l10n/orv_localizations.h"
#include "l10n/orv_tallyscope_text.h"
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

void MonthlyChart::setData(const DashboardData& data) {
    setScaledRows(Scale::allTimeMonths, data.countByYearMonth());
}

void MonthlyChart::setTimeline(TimeUnit unit, const TextCounts& timeline, TimelineSpan span) {
    if (unit == TimeUnit::day) {
        setScaledRows(Scale::days, timeline);
    } else {
        setScaledRows(span == TimelineSpan::range ? Scale::rangeMonths : Scale::allTimeMonths,
                      timeline);
    }
}

void MonthlyChart::setScaledRows(Scale scale, const TextCounts& rows) {
    m_scale = scale;
    const bool anyRuns =
        std::any_of(rows.cbegin(), rows.cend(), [](const auto& row) { return row.second > 0; });
    QStringList keys;
    QList<qint64> counts;
    QStringList labels;
    if (anyRuns) {
        for (const auto& [key, count] : rows) {
            keys << key;
            counts << count;
            labels << (scale == Scale::allTimeMonths ? monthAxisLabel(key) : QString());
        }
    }
    setRows(std::move(keys), counts, std::move(labels));
    if (fitsLabels()) {
        fitLabels();
    }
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
    if (!fitsLabels() || keys().isEmpty()) {
        return;
    }
    const QRectF plot = chart()->plotArea();
    if (plot.width() <= 0) {
        return;
    }
    // Bar i stands at x = i on an axis from -0.5 to n - 0.5 across the plot.
    const auto bars = static_cast<qreal>(keys().size());
    const qreal step = plot.width() / bars;
    const QRectF whole = chart()->rect();
    const BarPlacement placement{plot.left() + step / 2, step, whole.left(), whole.right()};
    const QFontMetricsF metrics(xAxis()->labelsFont());
    setLabels(m_scale == Scale::days ? fitDayLabels(keys(), m_locale, metrics, placement)
                                     : fitMonthLabels(keys(), m_locale, metrics, placement));
}

QString monthAxisLabel(const QString& monthKey) {
    const qint64 month = toInt(afterFirst(monthKey, u"-"));
    return month == 1 || month == 7 ? monthKey : QString();
}

} // namespace tallyscope
