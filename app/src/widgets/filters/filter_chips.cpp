/*
 * Keeps the chip row in step with the filters it is given. setFilters flattens the keys of the
 * filterable dimensions into one list and, when that list differs, schedules a rebuild. rebuild
 * grows or shrinks the chip buttons to the list's length with the clear button kept last in the
 * flow, then refreshTexts writes each chip's text and accessible name from the filter at its
 * index. Pressing a chip or the clear button only emits a signal; the row changes only when new
 * filters arrive.
 */
#include "widgets/filters/filter_chips.h"

#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/layout/divider.h"
#include "l10n/fixed_texts.h"
#include "l10n/orv_tallyscope_text.h"
#include "widgets/filters/flow_layout.h"

#include <QEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcFilterChips, "FilterChips")

} // namespace

FilterChips::FilterChips(QWidget* parent)
    : OrvComponent(parent)
    , m_flow(new FlowLayout(spacing, spacing))
    , m_clear(new OrvButton(OrvText::nowrap(QString()), {.mode = OrvButtonMode::ghost})) {
    auto* row = new QWidget;
    row->setLayout(m_flow);
    m_flow->setContentsMargins(insetX, insetY, insetX, insetY);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(row);
    column->addWidget(new Divider);
    m_clear->setObjectName(QStringLiteral("clearFilters"));
    m_clear->setOnPressed([this] { Q_EMIT clearRequested(); });
    m_flow->addWidget(m_clear);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Stays hidden until a rebuild finds at least one filter.
    hide();
}

void FilterChips::setFilters(const PerDimension<QStringList>& keys) {
    QList<Filter> filters;
    for (const DimensionInfo& info : dimensions) {
        for (const QString& key : keys[info.dimension]) {
            // A key of a dimension that is not filterable is dropped and gets no chip.
            if (info.filterable) {
                filters.append({info.dimension, key});
            }
        }
    }
    // An equal list skips the rebuild, so setting the same filters again leaves the chips as they
    // are.
    if (filters == m_filters) {
        return;
    }
    m_filters = std::move(filters);
    scheduleRebuild();
}

QStringList FilterChips::chipTexts() const {
    QStringList texts;
    for (const OrvButton* chip : m_chips) {
        // The cast relies on each chip's child being the label that OrvText::nowrap made.
        texts << static_cast<const QLabel*>(chip->child())->text();
    }
    return texts;
}

OrvButton* FilterChips::makeChip(int index) {
    // On one line: a chip is as wide as its text.
    auto* chip = new OrvButton(OrvText::nowrap(QString()), {.mode = OrvButtonMode::outline});
    chip->setObjectName(QStringLiteral("filterChip"));
    // The chip is bound to an index, not to a filter: chips are reused in order, so a press acts
    // on whatever filter stands at that index when it is pressed.
    chip->setOnPressed([this, index] { remove(index); });
    return chip;
}

void FilterChips::rebuild() {
    const auto wanted = m_filters.size();
    while (m_chips.size() > wanted) {
        OrvButton* chip = m_chips.takeLast();
        // Taken out of the flow and the component tree and hidden at once; the deletion itself
        // waits for the event loop.
        m_flow->removeWidget(chip);
        OrvComponent::deactivateTree(chip);
        chip->hide();
        chip->deleteLater();
    }
    while (m_chips.size() < wanted) {
        // A new chip takes the next index: with two chips and four filters the new ones get 2 and
        // 3.
        OrvButton* chip = makeChip(static_cast<int>(m_chips.size()));
        // The chips stand before the clear button.
        m_flow->removeWidget(m_clear);
        m_flow->addWidget(chip);
        m_flow->addWidget(m_clear);
        m_chips.append(chip);
    }
    refreshTexts();
    // An empty list hides the whole row, divider included.
    setVisible(!m_filters.isEmpty());
}

void FilterChips::changeEvent(QEvent* event) {
    // Before mounting, a language change is ignored here; each rebuild writes the texts anyway.
    if (event->type() == QEvent::LanguageChange && isMounted()) {
        refreshTexts();
    }
    OrvComponent::changeEvent(event);
}

void FilterChips::refreshTexts() {
    // Runs from event handlers too, where an exception must not escape.
    try {
        const OrvTallyscopeText& texts = OrvTallyscopeText::of(this);
        for (qsizetype i = 0; i < m_chips.size(); ++i) {
            const Filter& filter = m_filters.at(i);
            const QString name = texts.filterChip(filter.dimension, filter.key);
            // The visible text ends in the fixed remove mark, while the accessible name puts the
            // removal into words.
            static_cast<QLabel*>(m_chips.at(i)->child())->setText(name + fixedText::chipRemove);
            m_chips.at(i)->control()->setAccessibleName(texts.removeFilter(name));
        }
        static_cast<QLabel*>(m_clear->child())->setText(texts.clearFilters());
        m_clear->control()->setAccessibleName(texts.clearFilters());
    } catch (const std::exception& e) {
        qCCritical(lcFilterChips).noquote() << "Reading the filter texts failed:" << e.what();
    }
}

void FilterChips::remove(int index) {
    // A press on a chip whose index no longer has a filter does nothing.
    if (index >= m_filters.size()) {
        return;
    }
    // A receiver gives the row new filters; the signal carries copies.
    const Filter filter = m_filters.at(index);
    Q_EMIT filterRemoved(filter.dimension, filter.key);
}

} // namespace tallyscope
