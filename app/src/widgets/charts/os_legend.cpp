/*
 * Paints a list of coloured squares with names, one entry per line, as a block centred vertically,
 * and maps pointer positions and keys onto those lines. The entries, the clickable flag and the
 * focused index are the state all handlers share. setEntries keeps the focused index inside the
 * list, the key and focus handlers move it, and paintEvent rings it only while the widget has
 * focus. Signals go out only through click or the Enter case, and both check the clickable flag
 * first, so a legend that is not clickable emits nothing.
 */
#include "widgets/charts/os_legend.h"

#include "frame/themes/orv_theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tallyscope {

namespace {

// Side of the colour square, in pixels; a line is never shorter than this, even with a small font.
constexpr int square = 10;
constexpr int gap = 4;
constexpr int lineSpace = 2;
constexpr int focusRingWidth = 2;

} // namespace

// A fixed size policy makes layouts give the legend exactly its sizeHint, so no line is squeezed
// away.
OsLegend::OsLegend(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OsLegend::setEntries(QList<Entry> entries) {
    // Equal entries return early, so no geometry update or repaint happens.
    if (entries == m_entries) {
        return;
    }
    m_entries = std::move(entries);
    // Shrinking the list pulls the focus onto the new last entry, or -1 when empty. For example,
    // focus 4 with three new entries becomes 2.
    if (m_focused >= m_entries.size()) {
        setFocusedEntry(m_entries.isEmpty() ? -1 : static_cast<int>(m_entries.size()) - 1);
    }
    updateGeometry();
    update();
}

void OsLegend::setClickable(bool clickable) {
    m_clickable = clickable;
    // Without StrongFocus the legend is skipped by Tab and by clicks, so none of the key handling
    // below is reached.
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setMouseTracking(clickable);
    if (!clickable) {
        unsetCursor();
    }
}

int OsLegend::firstLineTop() const {
    // Centred as a block, so a legend taller than its place loses lines at both ends alike.
    return (height() - lineHeight() * static_cast<int>(m_entries.size())) / 2;
}

// Returns the entry under the point, or -1 when it is outside the widget's width, above the block
// or below it.
int OsLegend::entryAt(QPoint point) const {
    if (point.x() < 0 || point.x() >= width()) {
        return -1;
    }
    const int offset = point.y() - firstLineTop();
    // This check must come before the division: integer division truncates toward zero, so an
    // offset of -5 over a line height of 20 would otherwise give entry 0.
    if (offset < 0) {
        return -1;
    }
    // Example: line height 20, block top 5, y 47 gives offset 42 and index 2.
    const int index = offset / lineHeight();
    return index < m_entries.size() ? index : -1;
}

void OsLegend::setFocusedEntry(int index) {
    if (index == m_focused) {
        return;
    }
    m_focused = index;
    // At -1 the accessible name keeps the last focused entry's name.
    if (index >= 0) {
        setAccessibleName(m_entries.at(index).name);
    }
    update();
}

void OsLegend::click(int index) {
    if (m_clickable && index >= 0 && index < m_entries.size()) {
        Q_EMIT entryClicked(index);
    }
}

QFont OsLegend::textFont() const {
    return OrvTheme::of(this).typography.small().toFont(font(), logicalDpiY());
}

// Example: a small font 15 pixels high gives max(10, 15) + 2 * 2 = 19 pixels per line.
int OsLegend::lineHeight() const {
    return std::max(square, QFontMetrics(textFont()).height()) + 2 * lineSpace;
}

QSize OsLegend::sizeHint() const {
    const QFontMetrics metrics(textFont());
    int widest = 0;
    for (const Entry& entry : m_entries) {
        widest = std::max(widest, metrics.horizontalAdvance(entry.name));
    }
    return {square + gap + widest, lineHeight() * static_cast<int>(m_entries.size())};
}

void OsLegend::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFont font = textFont();
    painter.setFont(font);
    const int line = lineHeight();
    const QColor text = palette().color(foregroundRole());
    int top = firstLineTop();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries.at(i);
        const QRect row(0, top + lineSpace, width(), line - 2 * lineSpace);
        // The ring is inset by 1 so that its 2-pixel pen, which straddles the rectangle, stays
        // inside the widget.
        if (i == m_focused && hasFocus()) {
            QPen ring(OrvTheme::of(this).colorScheme->ring());
            ring.setWidth(focusRingWidth);
            painter.setPen(ring);
            painter.drawRect(QRect(0, top, width(), line).adjusted(1, 1, -1, -1));
        }
        painter.fillRect(QRect(0, row.center().y() - square / 2 + 1, square, square), entry.color);
        painter.setPen(text);
        painter.drawText(row.adjusted(square + gap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         entry.name);
        top += line;
    }
}

// Tab is taken here rather than in keyPressEvent, because QWidget::event turns Tab into a focus
// move before keyPressEvent would see it.
bool OsLegend::event(QEvent* event) {
    // Tab moves through the entries and leaves the legend only after the last one.
    if (event->type() == QEvent::KeyPress && m_clickable) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool forward = key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier;
        const bool backward = key->key() == Qt::Key_Backtab;
        // Backward from entry 0 gives -1, and forward from the last entry gives size(). Both fall
        // through, so the base class moves the focus out of the legend.
        const int next = m_focused + (forward ? 1 : -1);
        if ((forward || backward) && next >= 0 && next < m_entries.size()) {
            setFocusedEntry(next);
            return true;
        }
    }
    return QWidget::event(event);
}

void OsLegend::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
        click(m_focused);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_clickable && m_focused >= 0 && m_focused < m_entries.size()) {
            Q_EMIT entryActivated(m_focused);
        }
        return;
    case Qt::Key_Down:
        // On an empty list this gives min(m_focused + 1, -1), which is -1.
        setFocusedEntry(std::min(m_focused + 1, static_cast<int>(m_entries.size()) - 1));
        return;
    case Qt::Key_Up:
        setFocusedEntry(std::max(m_focused - 1, m_entries.isEmpty() ? -1 : 0));
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void OsLegend::mouseMoveEvent(QMouseEvent* event) {
    if (m_clickable && entryAt(event->position().toPoint()) >= 0) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

void OsLegend::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int index = entryAt(event->position().toPoint());
        // The entry under a release takes the focus only on a clickable legend; click checks again
        // before emitting.
        if (index >= 0 && m_clickable) {
            setFocusedEntry(index);
        }
        click(index);
    }
    QWidget::mouseReleaseEvent(event);
}

void OsLegend::focusInEvent(QFocusEvent* event) {
    // Tab enters at the first entry and Shift+Tab at the last. Focus by mouse or by other means
    // keeps the entry it had, unless there was none. std::min(0, last) gives -1 for an empty list.
    if (m_focused < 0 || event->reason() == Qt::TabFocusReason ||
        event->reason() == Qt::BacktabFocusReason) {
        const int last = static_cast<int>(m_entries.size()) - 1;
        setFocusedEntry(event->reason() == Qt::BacktabFocusReason ? last : std::min(0, last));
    }
    update();
    QWidget::focusInEvent(event);
}

// Repaints so that the focus ring disappears.
void OsLegend::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void OsLegend::changeEvent(QEvent* event) {
    // textFont derives from font(), so the line height and widest name, and with them the size
    // hint, may change.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace tallyscope
