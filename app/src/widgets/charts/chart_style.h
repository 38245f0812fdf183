#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <cstddef>

class QAbstractAxis;
class QChart;
class QChartView;

namespace tallyscope {

// The eight slice and legend colours of the operating-system chart, used as i mod 8.
inline const std::array<QColor, 8> palette8 = {
    QColor(0xFF5C6BC0), QColor(0xFF26A69A), QColor(0xFFEF5350), QColor(0xFFFFA726),
    QColor(0xFF8D6E63), QColor(0xFF78909C), QColor(0xFFAB47BC), QColor(0xFF66BB6A),
};
QColor palette8Color(std::size_t index);

// The bar colour: the chart palette's first colour, #2196F3, at 90 % opacity.
QColor barColor();
// Axis texts and lines, and the slice labels' text: black at 87 %.
QColor chartTextColor();
// The slice labels' box: white at 80 %.
QColor sliceLabelFill();
// The hover label: white text on #323232 with a soft shadow.
QColor toolTipFill();
QColor toolTipTextColor();
QColor toolTipShadowColor();

// Whether the charts animate to new values: yes, unless the environment variable
// TALLYSCOPE_CHART_ANIMATIONS is "off" when this is first asked. The test suites turn them off,
// so that what a test checks is drawn at once and no test waits for an animation.
bool chartAnimationsEnabled();
// Series animated over 300 ms with an ease-in-out curve, or not at all.
void applyChartAnimation(QChart& chart, bool animated);

// The charts keep the light chart theme in both app modes: white background and plot area, no
// rounded corners, the inner spacing around the plot, and series animated as
// chartAnimationsEnabled says.
void applyChartTheme(QChart& chart);
// Axis lines and texts black at 87 %, texts 12 pixels high in family, grid lines #E0E0E0 0.5 wide.
void applyChartAxisStyle(QAbstractAxis& axis, const QString& family);
// A frameless antialiased view of chart that paints white around it in dark mode too.
QChartView* makeChartView(QChart* chart);

// A y-axis tick value as its whole part (cut toward zero) in plain digits.
QString wholeNumberLabel(double value);

// The integer tick interval for a count axis from 0 to at least max: 1, 2 or 5 times a power of
// ten, so that about five ticks fit.
qint64 countTickInterval(qint64 max);

// A slice's share of the total (0..1, clamped) as a whole percentage, halves rounded up, with
// the percent suffix. Not a number is written as its own text.
QString sharePercentLabel(double share);

} // namespace tallyscope
