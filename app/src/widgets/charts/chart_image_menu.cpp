#include "widgets/charts/chart_image_menu.h"

#include "l10n/orv_tallyscope_text.h"

#include <QAction>
#include <QLoggingCategory>
#include <QMenu>
#include <QWidget>

#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcChartImageMenu, "ChartImageMenu")

} // namespace

ChartImageMenu::ChartImageMenu(QWidget* view)
    : QObject(view)
    , m_view(view)
    , m_menu(new QMenu(view))
    , m_save(m_menu->addAction(QString())) {
    connect(m_save, &QAction::triggered, this, &ChartImageMenu::saveRequested);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, &ChartImageMenu::open);
}

void ChartImageMenu::open(const QPoint& pos) {
    // The text is read when the menu opens, so it is always in the current language. Called
    // from a signal, which no exception may pass.
    try {
        m_save->setText(OrvTallyscopeText::of(m_view).saveChartPng());
    } catch (const std::exception& e) {
        qCCritical(lcChartImageMenu).noquote()
            << "Reading the chart menu's text failed:" << e.what();
        return;
    }
    m_menu->popup(m_view->mapToGlobal(pos));
}

} // namespace tallyscope
