/*
 * A frameless pop-up window listing item buttons in a scrolling column inside a surface, which
 * sits in an app bar theme modifier for the select's context. showBelow mounts and polishes the
 * tree, measures the column, caps the height at maxHeight, placing the pop-up below the anchor or
 * above it when below runs off the screen, then focuses the selected item. An event filter on each
 * button turns arrow keys into focus moves and Return or Enter into a click; Escape closes.
 * Buttons report their index through onChosen, and hiding calls onClosed once.
 */
#include "frame/components/form/orv_select_popup.h"

#include "frame/components/form/orv_select_item_button.h"
#include "frame/components/layout/orv_app_bar_theme_modifier.h"
#include "frame/themes/orv_theme.h"
#include "state/orv_component.h"

#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tallyscope {

namespace {

// Between the field and the pop-up.
constexpr int offset = 4;

} // namespace

OrvSelectPopup::OrvSelectPopup(QList<OrvSelectItemButtonBase*> items, OrvWidgetContext context,
                               QWidget* select)
    : QFrame(select, Qt::Popup | Qt::FramelessWindowHint)
    , m_items(std::move(items))
    , m_surface(new QFrame)
    , m_scroll(new QScrollArea)
    , m_column(new QWidget) {
    // A window does not take its parent's palette unless asked to.
    setAttribute(Qt::WA_WindowPropagation);
    // A click outside only closes the pop-up; a click on the field must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);

    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    for (int i = 0; i < m_items.size(); ++i) {
        OrvSelectItemButtonBase* item = m_items.at(i);
        column->addWidget(item);
        item->installEventFilter(this);
        // Each button reports its own place in m_items, which is the index the select built it
        // from.
        connect(item, &QPushButton::clicked, this, [this, i] {
            if (m_onChosen) {
                m_onChosen(i);
            }
        });
    }
    // Keeps the items packed at the top when the column is taller than they are.
    column->addStretch(1);

    m_scroll->setObjectName(QStringLiteral("orvSelectPopupScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the column take the viewport's width.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_column);

    m_surface->setObjectName(QStringLiteral("orvSelectPopup"));
    auto* surface = new QVBoxLayout(m_surface);
    surface->setContentsMargins(4, 4, 4, 4);
    surface->addWidget(m_scroll);

    m_modifier = new OrvAppBarThemeModifier(m_surface, context);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_modifier);
}

void OrvSelectPopup::showBelow(QWidget* anchor, int minWidth) {
    // The theme (and with it every size) must be in place before measuring.
    OrvComponent::mountTree(this);
    // Size hints are read after polishing, so they follow the styled fonts and margins.
    ensurePolished();
    m_column->adjustSize();

    // The layout's margins plus the surface frame's own.
    const QMargins around = m_surface->layout()->contentsMargins() + m_surface->contentsMargins();
    const QSize column = m_column->sizeHint();
    const int scrollBar = m_scroll->verticalScrollBar()->sizeHint().width();
    int height = column.height() + around.top() + around.bottom();
    height = std::min(height, maxHeight);
    // Worked out from the uncapped height: only a column that does not fit scrolls, and only then
    // is the scroll bar's width added.
    const bool scrolls = column.height() + around.top() + around.bottom() > maxHeight;
    int width = column.width() + around.left() + around.right() + (scrolls ? scrollBar : 0);
    // A column 180 wide with margins 8 gives 188; an anchor 150 wide and a minimum of 125 leave
    // 188, still capped at maxWidth.
    width = std::min(std::max({width, anchor->width(), minWidth}), maxWidth);

    QPoint place = anchor->mapToGlobal(QPoint(0, anchor->height() + offset));
    if (const QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // Flips above only when it fits there; otherwise it stays below even if it runs off the
        // screen.
        if (place.y() + height > available.bottom() &&
            anchor->mapToGlobal(QPoint(0, 0)).y() - offset - height >= available.top()) {
            place.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - offset - height);
        }
        // The max keeps the upper bound at or above the lower one (clamp needs that) when the
        // pop-up is wider than the screen; then x is the left edge. With a screen from 0 to 1919,
        // width 300 and x 1800, x becomes 1619.
        place.setX(std::clamp(place.x(), available.left(),
                              std::max(available.left(), available.right() - width)));
    }
    setGeometry(QRect(place, QSize(width, height)));
    show();

    auto selected =
        std::find_if(m_items.begin(), m_items.end(),
                     [](const OrvSelectItemButtonBase* item) { return item->isSelected(); });
    if (selected == m_items.end() && !m_items.isEmpty()) {
        // With no selected item the first one takes focus.
        selected = m_items.begin();
    }
    if (selected != m_items.end()) {
        (*selected)->setFocus(Qt::PopupFocusReason);
        m_scroll->ensureWidgetVisible(*selected);
    }
}

void OrvSelectPopup::moveFocus(int step) {
    if (m_items.isEmpty()) {
        return;
    }
    const auto focused =
        std::find_if(m_items.begin(), m_items.end(),
                     [](const OrvSelectItemButtonBase* item) { return item->hasFocus(); });
    // With no item focused, current is -1: Down goes to the first item, and Up is clamped to it
    // too.
    const qsizetype current = focused == m_items.end() ? -1 : focused - m_items.begin();
    // No wrap-around: Up on the first item and Down on the last leave focus where it is.
    const qsizetype next = std::clamp<qsizetype>(current + step, 0, m_items.size() - 1);
    m_items.at(next)->setFocus(Qt::TabFocusReason);
    m_scroll->ensureWidgetVisible(m_items.at(next));
}

bool OrvSelectPopup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
            moveFocus(-1);
            // Consumed, so the button itself never handles the arrow key.
            return true;
        case Qt::Key_Down:
            moveFocus(1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Clicking runs the button's clicked handler, which reports the index through
            // onChosen.
            if (auto* item = qobject_cast<OrvSelectItemButtonBase*>(watched)) {
                item->click();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void OrvSelectPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Closing hides the window, and hideEvent then calls onClosed.
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void OrvSelectPopup::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    if (m_onClosed) {
        // Called once: the select lets go of the pop-up.
        const auto onClosed = std::move(m_onClosed);
        m_onClosed = nullptr;
        onClosed();
    }
}

} // namespace tallyscope
