#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace tallyscope {

// A context menu on a chart's view with one entry, "Save chart as PNG…", which emits
// saveRequested. Attached from outside the chart, as a child of the view, so any chart view can
// have it.
class ChartImageMenu : public QObject {
    Q_OBJECT

public:
    explicit ChartImageMenu(QWidget* view);

    QMenu* menu() const { return m_menu; }
    QAction* saveAction() const { return m_save; }
    // Opens the menu at pos (view coordinates), as a right click there does.
    void open(const QPoint& pos);

Q_SIGNALS:
    // "Save chart as PNG…" was chosen.
    void saveRequested();

private:
    QWidget* m_view;
    QMenu* m_menu;
    QAction* m_save;
};

} // namespace tallyscope
