/*
 * Fixes the look the charts share: colours, the light theme with white backgrounds, axis pens and
 * fonts, frameless views, optional series animation, and the number formats of ticks and slice
 * shares. The functions stand alone. applyChartTheme calls applyChartAnimation with a process-wide
 * setting read once from the environment.
 */
#include "widgets/charts/chart_style.h"

#include "l10n/fixed_texts.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QEasingCurve>
#include <QFont>
#include <QGraphicsLayout>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace tallyscope {

QColor palette8Color(std::size_t index) {
    // The modulo wraps any index, so 9 gives palette8[1].
    return palette8[index % palette8.size()];
}

QColor barColor() {
    QColor color(0xFF2196F3);
    // Replaces the literal's opaque alpha with 0.9.
    color.setAlphaF(0.9f);
    return color;
}

QColor chartTextColor() {
    return QColor::fromRgbF(0, 0, 0, 0.87f);
}

QColor sliceLabelFill() {
    return QColor::fromRgbF(1, 1, 1, 0.8f);
}

QColor toolTipFill() {
    return QColor(0xFF323232);
}

QColor toolTipTextColor() {
    return Qt::white;
}

QColor toolTipShadowColor() {
    return QColor(0, 0, 0, 70);
}

bool chartAnimationsEnabled() {
    // Read and cached on the first call, so later changes to the variable have no effect; unset or
    // any value but "off" enables animation.
    static const bool enabled =
        qEnvironmentVariable("TALLYSCOPE_CHART_ANIMATIONS") != QLatin1String("off");
    return enabled;
}

void applyChartAnimation(QChart& chart, bool animated) {
    chart.setAnimationOptions(animated ? QChart::SeriesAnimations : QChart::NoAnimation);
    // Duration and easing are set even when animation is off, so turning it on later uses them.
    chart.setAnimationDuration(300);
    chart.setAnimationEasingCurve(QEasingCurve(QEasingCurve::InOutQuad));
}

void applyChartTheme(QChart& chart) {
    // Set first, because setTheme overwrites customizations, and the lines below then override
    // what it set.
    chart.setTheme(QChart::ChartThemeLight);
    chart.setBackgroundBrush(Qt::white);
    chart.setBackgroundPen(Qt::NoPen);
    chart.setBackgroundRoundness(0);
    chart.setPlotAreaBackgroundBrush(Qt::white);
    chart.setPlotAreaBackgroundVisible(true);
    chart.setDropShadowEnabled(false);
    chart.layout()->setContentsMargins(0, 0, 0, 0);
    chart.setMargins(QMargins(8, 16, 8, 8));
    chart.legend()->hide();
    applyChartAnimation(chart, chartAnimationsEnabled());
}

void applyChartAxisStyle(QAbstractAxis& axis, const QString& family) {
    QPen line(chartTextColor());
    line.setWidthF(1);
    axis.setLinePen(line);
    QPen grid(QColor(0xFFE0E0E0));
    grid.setWidthF(0.5);
    axis.setGridLinePen(grid);
    axis.setMinorGridLineVisible(false);
    axis.setShadesVisible(false);
    QFont font(family);
    font.setPixelSize(12);
    axis.setLabelsFont(font);
    axis.setLabelsBrush(chartTextColor());
}

QChartView* makeChartView(QChart* chart) {
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::white);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

QString wholeNumberLabel(double value) {
    if (!std::isfinite(value)) {
        // NaN and infinities have no integer part, so they are written as QString::number gives
        // them.
        return QString::number(value);
    }
    // trunc cuts toward zero: 3.9 gives "3" and -2.7 gives "-2".
    return QString::number(static_cast<qint64>(std::trunc(value)));
}

qint64 countTickInterval(qint64 max) {
    // Up to 5, every integer gets a tick.
    if (max <= 5) {
        return 1;
    }
    const double raw = static_cast<double>(max) / 5;
    // magnitude is the power of ten at or below raw; max 60 gives raw 12 and magnitude 10, and
    // 1×10 < 12, so the interval is 2×10 = 20.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * magnitude >= raw) {
            return std::max<qint64>(1, std::llround(factor * magnitude));
        }
    }
    // Reached only when raw exceeds 5×magnitude; max 37 gives raw 7.4, which none of 1, 2 or 5
    // reach, so the interval is 10.
    return std::max<qint64>(1, std::llround(10 * magnitude));
}

QString sharePercentLabel(double share) {
    if (std::isnan(share)) {
        return QStringLiteral("NaN");
    }
    // Clamping first makes -0.2 show 0 and 1.3 show 100; adding 0.5 then flooring rounds halves
    // up, so 0.125 gives 12.5 and then 13.
    const double percent = std::clamp(share, 0.0, 1.0) * 100;
    return QString::number(static_cast<qint64>(std::floor(percent + 0.5))) +
           fixedText::percentSuffix;
}

} // namespace tallyscope
