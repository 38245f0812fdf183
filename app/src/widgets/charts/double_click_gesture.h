#pragma once

#include <QEvent>
#include <QObject>
#include <QString>

#include <optional>

class QWidget;

namespace tallyscope {

// Tells a double-click on a chart apart from the two clicks it is made of. The first click
// acts on the figure shown when it was pressed, and that may change the chart at once (a filter
// it adds redraws the bars), so the second press may land on another bar or on none. The
// double-click therefore stands for the key of the first click, and the second click of the pair
// does nothing.
//
// It watches the presses and double-clicks of the widgets a chart takes clicks on; the chart
// reports each click through click() and acts on it only when that answers true. Qt delivers the
// second press of a double-click to widgets as the double-click alone. A widget and its ancestor
// may both be watched: an event the child ignores reaches the parent too, and counts once.
class DoubleClickGesture : public QObject {
    Q_OBJECT

public:
    explicit DoubleClickGesture(QObject* parent);

    void watch(QWidget* widget);
    // A click on key ended; false when it ends the second press of a double-click, which is
    // to be ignored.
    bool click(const QString& key);

Q_SIGNALS:
    // A double-click whose first click was on key.
    void doubleClicked(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The click that ended the latest press, if it was a click.
    std::optional<QString> m_clicked;
    bool m_secondPress = false;
    // The press last seen, so that its copy passed on to a parent is not taken for another.
    QEvent::Type m_lastType = QEvent::None;
    quint64 m_lastTimestamp = 0;
};

} // namespace tallyscope
