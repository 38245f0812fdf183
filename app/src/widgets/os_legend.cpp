/*
 * Paints the OS chart's legend straight onto the widget, one line per entry with a coloured square
 * and the name. The size hint and the painting share textFont and lineHeight, so font and style
 * changes call updateGeometry. setEntries ignores an equal list, so an unchanged legend causes no
 * relayout or repaint.
 */
#include "widgets/os_legend.h"

#include "frame/themes/orv_theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace tallyscope {

namespace {

constexpr int square = 10;
constexpr int gap = 4;
constexpr int lineSpace = 2;

} // namespace

OsLegend::OsLegend(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OsLegend::setEntries(QList<Entry> entries) {
    if (entries == m_entries) {
        return;
    }
    m_entries = std::move(entries);
    updateGeometry();
    update();
}

QFont OsLegend::textFont() const {
    return OrvTheme::of(this).typography.small().toFont(font(), logicalDpiY());
}

int OsLegend::lineHeight() const {
    // The taller of the square and the text sets the line, with lineSpace added above and below: a
    // text height of 15 gives 15 + 4 = 19.
    return std::max(square, QFontMetrics(textFont()).height()) + 2 * lineSpace;
}

QSize OsLegend::sizeHint() const {
    const QFontMetrics metrics(textFont());
    int widest = 0;
    for (const Entry& entry : m_entries) {
        widest = std::max(widest, metrics.horizontalAdvance(entry.name));
    }
    // Width is the square, the gap and the widest name: names 60 and 80 wide give 10 + 4 + 80 =
    // 94. No entries give a height of 0.
    return {square + gap + widest, lineHeight() * static_cast<int>(m_entries.size())};
}

void OsLegend::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFont font = textFont();
    painter.setFont(font);
    const int line = lineHeight();
    const QColor text = palette().color(foregroundRole());
    // Centred as a block, so a legend taller than its place loses lines at both ends alike.
    int top = (height() - line * static_cast<int>(m_entries.size())) / 2;
    for (const Entry& entry : m_entries) {
        const QRect row(0, top + lineSpace, width(), line - 2 * lineSpace);
        // The square is centred on the row's middle line, shifted down one pixel.
        painter.fillRect(QRect(0, row.center().y() - square / 2 + 1, square, square), entry.color);
        painter.setPen(text);
        painter.drawText(row.adjusted(square + gap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         entry.name);
        top += line;
    }
}

void OsLegend::changeEvent(QEvent* event) {
    // Both changes alter the text metrics that the size hint is built from.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace tallyscope
