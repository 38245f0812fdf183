/*
 * Lays out summary cards in a wrapping flow: total runs, active users, one card per year, then
 * apps. setData() and setView() store the figures and call scheduleRebuild(). rebuild() brings the
 * year cards in line with m_years and fills the values, and refreshTexts() sets the translated
 * labels and the period changes. An event filter turns a left double-click or Enter on a card into
 * cardActivated, carrying the year for a year card. The widget's minimum height follows the flow's
 * height for its current width.
 */
#include "widgets/summary/summary_row.h"

#include "data/aggregates/range_selection.h"
#include "l10n/fixed_texts.h"
#include "l10n/orv_tallyscope_text.h"
#include "widgets/filters/flow_layout.h"
#include "widgets/summary/compact_count.h"
#include "widgets/summary/stat_card.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>
#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcSummaryRow, "SummaryRow")

// The summary counts distinct applications up to this many.
constexpr qint64 appCountLimit = 9999;

// The key of blank and "--" user names, who are nobody in particular.
const QString unknownUser = QStringLiteral("unknown");

// Gives the name, the first and last day of the range in short form in parentheses, then the value
// in the locale's digits.
QString periodLine(const QLocale& locale, const QString& name, DayRange days, qint64 value) {
    return name + QStringLiteral(" (") + shortDate(locale, days.first) +
           fixedText::dateRangeSeparator + shortDate(locale, days.last) + QStringLiteral("): ") +
           locale.toString(value);
}

} // namespace

SummaryRow::SummaryRow(QWidget* parent)
    : OrvComponent(parent)
    , m_flow(new FlowLayout(spacing, spacing, this))
    , m_total(new StatCard)
    , m_activeUsers(new StatCard)
    , m_apps(new StatCard) {
    m_total->setObjectName(QStringLiteral("totalRuns"));
    m_activeUsers->setObjectName(QStringLiteral("activeUsers"));
    m_apps->setObjectName(QStringLiteral("apps"));
    // The apps label is set once here; the total and active-user labels come from refreshTexts(),
    // which follows language changes.
    m_apps->setLabel(fixedText::appsTitle);
    m_flow->addWidget(m_total);
    m_flow->addWidget(m_activeUsers);
    m_flow->addWidget(m_apps);
    for (StatCard* card : {m_total, m_activeUsers, m_apps}) {
        watch(card);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void SummaryRow::watch(StatCard* card) {
    // A click gives the card the focus, so that Enter opens it too; Tab passes it by.
    card->setFocusPolicy(Qt::ClickFocus);
    card->installEventFilter(this);
}

bool SummaryRow::eventFilter(QObject* watched, QEvent* event) {
    // Objects that are not StatCards cast to null and go to the base filter.
    auto* card = qobject_cast<StatCard*>(watched);
    bool activates = false;
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Only a double-click with the left button activates a card.
        activates = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        activates = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (card == nullptr || !activates) {
        return OrvComponent::eventFilter(watched, event);
    }
    const qsizetype yearCard = m_yearCards.indexOf(card);
    // A year card's position in m_yearCards is its index into m_years. The bounds check covers
    // m_years having changed since the last rebuild. The total, active-user and apps cards emit no
    // year.
    Q_EMIT cardActivated(yearCard >= 0 && std::size_t(yearCard) < m_years.size()
                             ? std::optional<qint64>(m_years.at(std::size_t(yearCard)).first)
                             : std::nullopt);
    // Consumed, so the card does not also handle the activation.
    return true;
}

void SummaryRow::setData(const DashboardData& data) {
    m_totalRuns = static_cast<qint64>(data.records().size());
    m_years = data.countByYear();
    // topApps is limited to appCountLimit, so at most 9999 applications are counted.
    m_appCount = static_cast<qint64>(data.topApps(appCountLimit).size());
    const TextCounts& users = data.countByUser();
    // Users under the unknown key are not counted as active.
    m_activeUserCount = static_cast<qint64>(std::count_if(
        users.cbegin(), users.cend(), [](const auto& user) { return user.first != unknownUser; }));
    // Dashboard data carries no comparison, so the change labels are hidden on the next rebuild.
    m_comparison.reset();
    scheduleRebuild();
}

void SummaryRow::setView(const ViewCounts& counts, std::optional<Comparison> comparison) {
    m_totalRuns = counts.total;
    m_years = counts.years;
    // The same limit as in setData(), so both paths show the same figure for the same apps.
    m_appCount =
        std::min(static_cast<qint64>(counts.byDimension[Dimension::app].size()), appCountLimit);
    m_activeUserCount = counts.activeUsers;
    m_comparison = std::move(comparison);
    scheduleRebuild();
}

// Gives the total, the year cards in order, then apps; the active-user card is not included.
QList<StatCard*> SummaryRow::cards() const {
    QList<StatCard*> all{m_total};
    all.append(m_yearCards);
    all.append(m_apps);
    return all;
}

void SummaryRow::rebuild() {
    const auto wanted = static_cast<qsizetype>(m_years.size());
    while (m_yearCards.size() > wanted) {
        // Surplus year cards are removed from the end, deactivated, hidden and deleted later from
        // the event loop.
        StatCard* card = m_yearCards.takeLast();
        m_flow->removeWidget(card);
        OrvComponent::deactivateTree(card);
        card->hide();
        card->deleteLater();
    }
    while (m_yearCards.size() < wanted) {
        auto* card = new StatCard;
        watch(card);
        // Year cards stand between the total and the apps card.
        m_flow->removeWidget(m_apps);
        m_flow->addWidget(card);
        m_flow->addWidget(m_apps);
        m_yearCards.append(card);
    }
    for (qsizetype i = 0; i < wanted; ++i) {
        // The year label is the plain number, without the locale's grouping.
        m_yearCards.at(i)->setLabel(QString::number(m_years.at(i).first));
        m_yearCards.at(i)->setValue(_fmt(m_years.at(i).second));
    }
    // For example, 2000 runs give tenths 20, so the value reads "2.0" with the thousands suffix;
    // 999 reads "999".
    m_total->setValue(_fmt(m_totalRuns));
    m_activeUsers->setValue(_fmt(m_activeUserCount));
    m_apps->setValue(_fmt(m_appCount));
    refreshTexts();
}

void SummaryRow::changeEvent(QEvent* event) {
    // Texts are refreshed on a language change only while the row is mounted.
    if (event->type() == QEvent::LanguageChange && isMounted()) {
        refreshTexts();
    }
    OrvComponent::changeEvent(event);
}

void SummaryRow::resizeEvent(QResizeEvent* event) {
    // Keeps the minimum height right for the width being taken, before the base handler runs.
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

void SummaryRow::refreshTexts() {
    // Runs from event handlers too, where an exception must not escape.
    try {
        const OrvTallyscopeText& texts = OrvTallyscopeText::of(this);
        m_total->setLabel(texts.totalRuns());
        m_activeUsers->setLabel(texts.activeUsers());
        // Without a comparison, both changes are hidden; the year and apps cards never show one.
        if (!m_comparison) {
            m_total->setChange(std::nullopt);
            m_activeUsers->setChange(std::nullopt);
            return;
        }
        const Comparison& c = *m_comparison;
        // The tooltip is two lines: this period's range and count, then the previous period's.
        const auto explain = [&](qint64 current, qint64 previous) {
            return periodLine(locale(), texts.thisPeriod(), c.current, current) + u'\n' +
                   periodLine(locale(), texts.previousPeriod(), c.previous, previous);
        };
        // A previous count of 0 yields noBase, so the change shows its no-base text and the
        // tooltip still explains both periods.
        m_total->setChange(periodChange(m_totalRuns, c.previousTotals.runs),
                           explain(m_totalRuns, c.previousTotals.runs));
        m_activeUsers->setChange(periodChange(m_activeUserCount, c.previousTotals.activeUsers),
                                 explain(m_activeUserCount, c.previousTotals.activeUsers));
    } catch (const std::exception& e) {
        // Logged only; any labels set before the exception keep their new text.
        qCCritical(lcSummaryRow).noquote() << "Reading the summary texts failed:" << e.what();
    }
}

} // namespace tallyscope
