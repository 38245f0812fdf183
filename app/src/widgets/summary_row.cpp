#include "widgets/summary_row.h"

#include "l10n/fixed_texts.h"
#include "l10n/orv_tallyscope_text.h"
#include "widgets/compact_count.h"
#include "widgets/flow_layout.h"
#include "widgets/stat_card.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QResizeEvent>

#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcSummaryRow, "SummaryRow")

// The summary counts distinct applications up to this many.
constexpr qint64 appCountLimit = 9999;

} // namespace

SummaryRow::SummaryRow(QWidget* parent)
    : OrvComponent(parent)
    , m_flow(new FlowLayout(spacing, spacing, this))
    , m_total(new StatCard)
    , m_apps(new StatCard) {
    m_total->setObjectName(QStringLiteral("totalRuns"));
    m_apps->setObjectName(QStringLiteral("apps"));
    m_apps->setLabel(fixedText::appsTitle);
    m_flow->addWidget(m_total);
    m_flow->addWidget(m_apps);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void SummaryRow::setData(const DashboardData& data) {
    m_totalRuns = static_cast<qint64>(data.records().size());
    m_years = data.countByYear();
    m_appCount = static_cast<qint64>(data.topApps(appCountLimit).size());
    scheduleRebuild();
}

QList<StatCard*> SummaryRow::cards() const {
    QList<StatCard*> all{m_total};
    all.append(m_yearCards);
    all.append(m_apps);
    return all;
}

void SummaryRow::rebuild() {
    const auto wanted = static_cast<qsizetype>(m_years.size());
    while (m_yearCards.size() > wanted) {
        StatCard* card = m_yearCards.takeLast();
        m_flow->removeWidget(card);
        OrvComponent::deactivateTree(card);
        card->hide();
        card->deleteLater();
    }
    while (m_yearCards.size() < wanted) {
        auto* card = new StatCard;
        // Year cards stand between the total and the apps card.
        m_flow->removeWidget(m_apps);
        m_flow->addWidget(card);
        m_flow->addWidget(m_apps);
        m_yearCards.append(card);
    }
    for (qsizetype i = 0; i < wanted; ++i) {
        m_yearCards.at(i)->setLabel(QString::number(m_years.at(i).first));
        m_yearCards.at(i)->setValue(_fmt(m_years.at(i).second));
    }
    m_total->setValue(_fmt(m_totalRuns));
    m_apps->setValue(_fmt(m_appCount));
    refreshTotalLabel();
}

void SummaryRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && isMounted()) {
        refreshTotalLabel();
    }
    OrvComponent::changeEvent(event);
}

void SummaryRow::resizeEvent(QResizeEvent* event) {
    fitHeight(event->size().width());
    OrvComponent::resizeEvent(event);
}

bool SummaryRow::event(QEvent* event) {
    // New cards or new fonts change the height the lines need at the current width.
    if (event->type() == QEvent::LayoutRequest) {
        fitHeight(width());
    }
    return OrvComponent::event(event);
}

void SummaryRow::fitHeight(int width) {
    // Also for parents that do not ask a widget for its height at a width: the wrapped lines
    // always get the room they need.
    setMinimumHeight(m_flow->heightForWidth(width));
}

void SummaryRow::refreshTotalLabel() {
    // Runs from event handlers too, where an exception must not escape.
    try {
        m_total->setLabel(OrvTallyscopeText::of(this).totalRuns());
    } catch (const std::exception& e) {
        qCCritical(lcSummaryRow).noquote() << "Reading the summary texts failed:" << e.what();
    }
}

} // namespace tallyscope
