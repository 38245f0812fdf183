#pragma once

#include <QFontMetricsF>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tallyscope {

// The x label of a day key such as "2025-07-04" in a range: "4 Jul" / "4 jul"; "" for a key
// that is no date.
QString dayAxisLabel(const QString& dayKey, const QLocale& locale);
// The x label of a month key such as "2025-07" in a range: "Jul 2025" / "jul 2025"; "" for a key
// that is no month.
QString rangeMonthAxisLabel(const QString& monthKey, const QLocale& locale);

// Where the bars stand across the chart, in pixels: bar i's centre at firstCentre + i * step;
// a label must stay within minX..maxX to be seen whole.
struct BarPlacement {
    qreal firstCentre = 0;
    qreal step = 0;
    qreal minX = 0;
    qreal maxX = 0;
};

// Space kept between two labels, so neighbours read as two.
inline constexpr qreal axisLabelGap = 12;

// The labels of bars of consecutive days ("YYYY-MM-DD") or months ("YYYY-MM"), "" for a bar
// left unlabelled: the densest natural choice whose texts, measured with metrics and centred
// under their bars, keep axisLabelGap apart and stay within the placement's bounds. Days: every
// day, Mondays, the first of each month, of each quarter, of each year; months: every month,
// quarters, half years, years, and every 2, 5 or 10 years. A label at an edge that does not fit
// is left out; when no choice fits, the sparsest that keeps a label is thinned from the left.
QStringList fitDayLabels(const QStringList& keys, const QLocale& locale,
                         const QFontMetricsF& metrics, const BarPlacement& placement);
QStringList fitMonthLabels(const QStringList& keys, const QLocale& locale,
                           const QFontMetricsF& metrics, const BarPlacement& placement);

} // namespace tallyscope
