#pragma once

#include "frame/models/orv_widget_context.h"

#include <QFrame>
#include <QList>

#include <functional>

class QScrollArea;

namespace tallyscope {

class OrvAppBarThemeModifier;
class OrvSelectItemButtonBase;

// The pop-up of a select: its items in order in a scrolling column, at most 300 by 300. It is a
// window of its own whose parent stays the select, so look-ups from inside it reach the
// application's providers. Its content sits in an OrvAppBarThemeModifier given the select's
// component context, so opened from the app bar it still has the application's colours.
// Up and Down move between the items, Return chooses, Escape closes.
class OrvSelectPopup : public QFrame {
    Q_OBJECT

public:
    static constexpr int maxWidth = 300;
    static constexpr int maxHeight = 300;

    OrvSelectPopup(QList<OrvSelectItemButtonBase*> items, OrvWidgetContext context,
                   QWidget* select);

    const QList<OrvSelectItemButtonBase*>& items() const { return m_items; }
    OrvAppBarThemeModifier* modifier() const { return m_modifier; }
    // The visible surface (object name "orvSelectPopup").
    QFrame* surface() const { return m_surface; }

    // Called when an item is chosen, with its position, and when the pop-up closes for any
    // reason.
    void setOnChosen(std::function<void(int index)> onChosen) { m_onChosen = std::move(onChosen); }
    void setOnClosed(std::function<void()> onClosed) { m_onClosed = std::move(onClosed); }

    // Shows the pop-up under anchor (above it when there is no room below), at least as wide as
    // anchor and minWidth, and focuses the selected item.
    void showBelow(QWidget* anchor, int minWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void moveFocus(int step);

    QList<OrvSelectItemButtonBase*> m_items;
    OrvAppBarThemeModifier* m_modifier;
    QFrame* m_surface;
    QScrollArea* m_scroll;
    QWidget* m_column;
    std::function<void(int)> m_onChosen;
    std::function<void()> m_onClosed;
};

} // namespace tallyscope
