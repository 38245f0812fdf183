#include "widgets/top_apps_chart.h"

#include "data/aggregates/dashboard_data.h"
#include "widgets/chart_tool_tip.h"
#include "widgets/shorten_app_label.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QCursor>
#include <QTimer>

namespace tallyscope {

namespace {

constexpr int showDelayMs = 100;
constexpr int hideDelayMs = 300;

} // namespace

TopAppsChart::TopAppsChart(QWidget* parent)
    : CountBarChart(parent)
    , m_toolTip(new ChartToolTip(this))
    , m_showTimer(new QTimer(this))
    , m_hideTimer(new QTimer(this)) {
    // Fifteen names of up to 14 characters fit side by side in no card; standing upright they
    // also escape Qt's cutting of labels to the width of their band.
    xAxis()->setLabelsAngle(-90);
    m_showTimer->setSingleShot(true);
    m_showTimer->setInterval(showDelayMs);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(hideDelayMs);
    connect(m_showTimer, &QTimer::timeout, this, &TopAppsChart::showToolTip);
    connect(m_hideTimer, &QTimer::timeout, m_toolTip, &QWidget::hide);
    connect(barSet(), &QBarSet::hovered, this, &TopAppsChart::barHovered);
}

void TopAppsChart::setData(const DashboardData& data) {
    // The hovered bar may now stand for another application.
    m_showTimer->stop();
    m_toolTip->hide();
    QStringList keys;
    QList<qint64> counts;
    QStringList labels;
    for (const auto& [app, count] : data.topApps(appLimit)) {
        keys << app;
        counts << count;
        labels << _shortenAppLabel(app);
    }
    setRows(std::move(keys), counts, std::move(labels));
}

void TopAppsChart::barHovered(bool entered, int index) {
    if (!entered) {
        m_showTimer->stop();
        m_hideTimer->start();
        return;
    }
    m_hoveredIndex = index;
    m_hideTimer->stop();
    // Moving from one bar to the next keeps the label up and only changes its text.
    if (m_toolTip->isVisible()) {
        showToolTip();
    } else {
        m_showTimer->start();
    }
}

void TopAppsChart::showToolTip() {
    if (m_hoveredIndex < 0 || m_hoveredIndex >= keys().size()) {
        m_toolTip->hide();
        return;
    }
    m_toolTip->setText(keys().at(m_hoveredIndex));
    m_toolTip->showAt(mapFromGlobal(QCursor::pos()));
}

} // namespace tallyscope
