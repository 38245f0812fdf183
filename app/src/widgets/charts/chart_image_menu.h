#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace tallyscope {

// A context menu on a chart's view with one entry, "Save chart as PNG…", which calls save.
// Attached from outside the chart, as a child of the view, so any chart view can have it.
class ChartImageMenu : public QObject {
    Q_OBJECT

public:
    ChartImageMenu(QWidget* view, std::function<void()> save);

    QMenu* menu() const { return m_menu; }
    QAction* saveAction() const { return m_save; }
    // Opens the menu at pos (view coordinates), as a right click there does.
    void open(const QPoint& pos);

private:
    QWidget* m_view;
    QMenu* m_menu;
    QAction* m_save;
};

} // namespace tallyscope
