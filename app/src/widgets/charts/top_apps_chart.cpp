#include "widgets/charts/top_apps_chart.h"

#include "frame/l10n/orv_localizations.h"
#include "l10n/orv_tallyscope_text.h"
#include "widgets/charts/chart_tool_tip.h"
#include "widgets/charts/count_table_model.h"
#include "widgets/charts/shorten_app_label.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QCursor>
#include <QTimer>

#include <algorithm>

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
    m_showTimer->setObjectName(QStringLiteral("toolTipShowDelay"));
    m_hideTimer->setObjectName(QStringLiteral("toolTipHideDelay"));
    m_showTimer->setSingleShot(true);
    m_showTimer->setInterval(showDelayMs);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(hideDelayMs);
    connect(m_showTimer, &QTimer::timeout, this, &TopAppsChart::showToolTip);
    connect(m_hideTimer, &QTimer::timeout, m_toolTip, &QWidget::hide);
    connect(barSet(), &QBarSet::hovered, this, &TopAppsChart::barHovered);
}

void TopAppsChart::setData(const DashboardData& data) {
    setApps(data.topApps(appLimit), {});
}

void TopAppsChart::setApps(const TextCounts& apps, const std::vector<qint64>& topAppUsers) {
    const auto shown = static_cast<qsizetype>(std::min<std::size_t>(apps.size(), appLimit));
    QStringList keys;
    QList<qint64> counts;
    for (qsizetype i = 0; i < shown; ++i) {
        const auto& [app, count] = apps[static_cast<std::size_t>(i)];
        keys << app;
        counts << count;
    }
    // Users only where every shown bar has its figure, so the table's column is never partial.
    QList<qint64> users;
    if (static_cast<qsizetype>(topAppUsers.size()) >= shown) {
        users = QList<qint64>(topAppUsers.cbegin(), topAppUsers.cbegin() + shown);
    }
    tableModel()->setRows(std::move(keys), std::move(counts), std::move(users));
}

QStringList TopAppsChart::axisLabels() const {
    QStringList labels;
    for (const QString& app : keys()) {
        labels << _shortenAppLabel(app);
    }
    return labels;
}

void TopAppsChart::rowsChanged() {
    // The hovered bar may now stand for another application.
    m_showTimer->stop();
    m_toolTip->hide();
}

QString TopAppsChart::keyTitle(const OrvTallyscopeText& texts) const {
    return texts.columnApp();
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
    QString text = keys().at(m_hoveredIndex);
    const CountTableModel& model = *tableModel();
    const auto* texts = OrvLocalizations::lookup<OrvTallyscopeText>(this);
    if (model.hasUsers() && texts != nullptr) {
        text += u'\n' + texts->runsAndUsers(model.runs().at(m_hoveredIndex),
                                            model.users().at(m_hoveredIndex));
    }
    m_toolTip->setText(text);
    m_toolTip->showAt(mapFromGlobal(QCursor::pos()));
}

} // namespace tallyscope
