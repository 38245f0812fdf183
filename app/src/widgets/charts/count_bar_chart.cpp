/*
 * Implements the shared bar chart: a stacked page that switches between the chart view and a "No
 * data" label, with one bar set and two category axes rewritten in place from the owned
 * CountTableModel. Any structural model signal, or a dataChanged that touches sortRole, runs
 * modelChanged. That asks the subclass for labels, calls rowsChanged and schedules rebuild, which
 * refreshes texts and then either shows the label or pushes the y ticks, x labels and bars. Clicks
 * pass through DoubleClickGesture, and the pointing hand shows only while barClicked or
 * barActivated has a receiver.
 */
#include "widgets/charts/count_bar_chart.h"

#include "frame/l10n/orv_localizations.h"
#include "l10n/orv_tallyscope_text.h"
#include "widgets/charts/chart_style.h"
#include "widgets/charts/count_table_model.h"
#include "widgets/charts/double_click_gesture.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QSet>
#include <QStackedWidget>

#include <algorithm>

namespace tallyscope {

namespace {

// QCategoryAxis keeps one category per distinct text, so two bars whose shortened labels
// coincide would lose one label. A zero-width space keeps the texts apart without showing.
QString distinctLabel(QString label, QSet<QString>& used) {
    // Each repeat appends one more zero-width space, so three equal labels become the text plus
    // none, one and two such characters.
    while (used.contains(label)) {
        label += QChar(0x200B);
    }
    used.insert(label);
    return label;
}

} // namespace

CountBarChart::CountBarChart(QWidget* parent)
    : OrvComponent(parent)
    , m_stack(new QStackedWidget)
    , m_chart(new QChart)
    , m_view(makeChartView(m_chart))
    , m_noData(new QLabel)
    , m_series(new QBarSeries)
    , m_set(new QBarSet(QString()))
    , m_xAxis(new QCategoryAxis)
    , m_yAxis(new QCategoryAxis)
    , m_model(new CountTableModel(this))
    , m_gesture(new DoubleClickGesture(this)) {
    applyChartTheme(*m_chart);

    m_set->setColor(barColor());
    m_set->setBorderColor(Qt::transparent);
    m_set->setPen(Qt::NoPen);
    m_series->append(m_set);
    // Each bar takes 0.8 of the one-unit band around its x = i.
    m_series->setBarWidth(0.8);
    m_chart->addSeries(m_series);

    // Labels sit on their values rather than between category bounds, so a label at i is centred
    // under bar i.
    m_xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_xAxis->setGridLineVisible(false);
    m_yAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_chart->addAxis(m_xAxis, Qt::AlignBottom);
    m_chart->addAxis(m_yAxis, Qt::AlignLeft);
    m_series->attachAxis(m_xAxis);
    m_series->attachAxis(m_yAxis);
    // Applies the widget's font family to both axes; changeEvent runs this again on a font or
    // style change.
    refreshFonts();
    connect(m_set, &QBarSet::clicked, this, &CountBarChart::clickBar);
    connect(m_set, &QBarSet::hovered, this, &CountBarChart::barHovered);
    // The filter sees each viewport press before the chart handles it, so click() already knows
    // whether the current press is the second one of a double-click.
    m_gesture->watch(m_view->viewport());
    connect(m_gesture, &DoubleClickGesture::doubleClicked, this, &CountBarChart::barActivated);

    // Every structural change of the model lands in modelChanged; dataChanged is filtered below.
    connect(m_model, &QAbstractItemModel::modelReset, this, &CountBarChart::modelChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &CountBarChart::modelChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &CountBarChart::modelChanged);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &CountBarChart::modelChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // The numbers' texts in another locale change no bar.
                if (roles.isEmpty() || roles.contains(CountTableModel::sortRole)) {
                    modelChanged();
                }
            });

    m_noData->setObjectName(QStringLiteral("noData"));
    m_noData->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_noData);
    // The chart starts on the "No data" page until a rebuild finds a row with runs.
    m_stack->setCurrentWidget(m_noData);
    setView(m_stack);
}

bool CountBarChart::showsNoData() const {
    return m_stack->currentWidget() == m_noData;
}

const QStringList& CountBarChart::keys() const {
    return m_model->keys();
}

void CountBarChart::modelChanged() {
    // Stored directly rather than through setLabels, because the scheduled rebuild pushes the x
    // labels itself.
    m_labels = axisLabels();
    rowsChanged();
    scheduleRebuild();
}

void CountBarChart::relabel() {
    setLabels(axisLabels());
}

bool CountBarChart::hasRuns() const {
    const QList<qint64>& runs = m_model->runs();
    // Empty runs and runs that are all zero both count as no data.
    return std::any_of(runs.cbegin(), runs.cend(), [](qint64 count) { return count > 0; });
}

void CountBarChart::setLabels(QStringList labels) {
    // Unchanged labels leave the axis as it is.
    if (labels == m_labels) {
        return;
    }
    m_labels = std::move(labels);
    // With no rows nothing is labelled now; the stored labels are pushed by a later rebuild.
    if (!keys().isEmpty()) {
        pushXLabels();
    }
}

void CountBarChart::rebuild() {
    refreshTexts();
    const bool drawn = hasRuns();
    // The cast gives both branches of the conditional one pointer type.
    m_stack->setCurrentWidget(drawn ? static_cast<QWidget*>(m_view) : m_noData);
    // An emptied chart keeps its last bars behind the "No data" page; they would only animate
    // down to nothing unseen.
    if (drawn) {
        // hasRuns has ensured at least one count, which pushYTicks needs for max_element.
        pushYTicks();
        pushXLabels();
        pushBars();
    }
}

void CountBarChart::changeEvent(QEvent* event) {
    // A LanguageChange that arrives before the component is mounted is passed on without reading
    // texts.
    if (event->type() == QEvent::LanguageChange && isMounted()) {
        refreshTexts();
    } else if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        refreshFonts();
    }
    OrvComponent::changeEvent(event);
}

bool CountBarChart::isClickable() const {
    // A receiver of either signal is enough, so a chart that only reports double-clicks still
    // shows the hand.
    return isSignalConnected(QMetaMethod::fromSignal(&CountBarChart::barClicked)) ||
           isSignalConnected(QMetaMethod::fromSignal(&CountBarChart::barActivated));
}

void CountBarChart::disconnectNotify(const QMetaMethod& signal) {
    // Without a receiver the hand over a bar would promise a click that does nothing. Qt may
    // hold a lock of this object here, so the receivers are counted on the next turn.
    if (signal == QMetaMethod::fromSignal(&CountBarChart::barClicked) ||
        signal == QMetaMethod::fromSignal(&CountBarChart::barActivated)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!isClickable()) {
                    m_view->viewport()->unsetCursor();
                }
            },
            Qt::QueuedConnection);
    }
    OrvComponent::disconnectNotify(signal);
}

void CountBarChart::refreshTexts() {
    // The text sets may arrive after the first build; their LanguageChange reads the texts then.
    if (const auto* texts = OrvLocalizations::lookup<OrvTallyscopeText>(this)) {
        m_noData->setText(texts->noData());
        m_model->setHeaders(keyTitle(*texts), texts->columnRuns(), texts->columnUsers());
        // The locale changes only the numbers' display texts, which the dataChanged filter above
        // ignores, so no rebuild follows.
        m_model->setLocale(QLocale(texts->localeName()));
    }
}

void CountBarChart::clickBar(int index) {
    // The bar set can lag the model until the scheduled rebuild, so the index is checked against
    // the current keys.
    if (index >= 0 && index < keys().size()) {
        // A receiver may give the chart new rows; it gets its own copy of the key.
        const QString key = keys().at(index);
        // False when this click ends the second press of a double-click, which is dropped.
        if (m_gesture->click(key)) {
            Q_EMIT barClicked(key);
        }
    }
}

void CountBarChart::barHovered(bool entered, int /*index*/) {
    // Leaving a bar, or hovering with no receiver, restores the default cursor.
    if (entered && isClickable()) {
        m_view->viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        m_view->viewport()->unsetCursor();
    }
}

void CountBarChart::refreshFonts() {
    const QString family = font().family();
    applyChartAxisStyle(*m_xAxis, family);
    applyChartAxisStyle(*m_yAxis, family);
    // The x axis keeps no grid lines, whatever the shared axis style sets.
    m_xAxis->setGridLineVisible(false);
}

void CountBarChart::pushBars() {
    const QList<qint64>& counts = m_model->runs();
    const auto wanted = static_cast<int>(counts.size());
    // Values of the common prefix are replaced in place so the existing bars animate, and then the
    // tail is trimmed or extended. With 5 bars and 3 counts, 0..2 are replaced and 2 are removed
    // from index 3. With 3 bars and 5 counts, 0..2 are replaced and counts 3 and 4 are appended.
    const int kept = std::min(m_set->count(), wanted);
    for (int i = 0; i < kept; ++i) {
        m_set->replace(i, static_cast<qreal>(counts[i]));
    }
    if (m_set->count() > wanted) {
        m_set->remove(wanted, m_set->count() - wanted);
    } else if (m_set->count() < wanted) {
        QList<qreal> added;
        added.reserve(wanted - kept);
        for (int i = kept; i < wanted; ++i) {
            added.append(static_cast<qreal>(counts[i]));
        }
        m_set->append(added);
    }
}

void CountBarChart::pushXLabels() {
    for (const QString& label : m_xAxis->categoriesLabels()) {
        m_xAxis->remove(label);
    }
    const qsizetype rows = keys().size();
    // The range puts bar i at x = i: 4 rows span -0.5 to 3.5, with each bar centred in its unit
    // band.
    m_xAxis->setRange(-0.5, static_cast<qreal>(rows) - 0.5);
    // The first category starts at the left edge of the range.
    m_xAxis->setStartValue(-0.5);
    QSet<QString> used;
    // Labels beyond the rows are ignored, and an empty label leaves its bar unlabelled.
    for (qsizetype i = 0; i < rows && i < m_labels.size(); ++i) {
        if (!m_labels[i].isEmpty()) {
            m_xAxis->append(distinctLabel(m_labels[i], used), static_cast<qreal>(i));
        }
    }
}

void CountBarChart::pushYTicks() {
    const QList<qint64>& counts = m_model->runs();
    const qint64 max = *std::max_element(counts.cbegin(), counts.cend());
    const qint64 interval = countTickInterval(max);
    // top rounds max up to a multiple of interval and is never below one interval. For example,
    // max 23 with an interval of 5 gives (23 + 4) / 5 * 5 = 25.
    const qint64 top = std::max<qint64>(interval, (max + interval - 1) / interval * interval);
    for (const QString& label : m_yAxis->categoriesLabels()) {
        m_yAxis->remove(label);
    }
    m_yAxis->setRange(0, static_cast<qreal>(top));
    m_yAxis->setStartValue(0);
    // Ticks run from 0 to top inclusive in steps of interval, so 25 with 5 gives 0, 5, 10, 15, 20,
    // 25.
    for (qint64 tick = 0; tick <= top; tick += interval) {
        m_yAxis->append(wholeNumberLabel(static_cast<double>(tick)), static_cast<qreal>(tick));
    }
}

} // namespace tallyscope
