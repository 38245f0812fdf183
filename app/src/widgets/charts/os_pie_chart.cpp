/*
 * Shows runs per OS either as a "no data" label or as content: a square pie chart or a
 * single-share ring, side by side with a legend, held in nested stacked widgets. Data flows one
 * way. setCounts fills the owned model, the model's change signals call rowsChanged, which asks
 * for a rebuild. rebuild fills the legend and picks the ring or pushSlices, and placePie then
 * sizes the pie and places the slice labels with PieLabelLayout. Hovering drives two timers that
 * show and hide the tooltip. Slice and legend clicks pass through the double-click gesture into
 * sliceClicked and sliceActivated, and the legend is clickable only while one of these signals has
 * receivers, checked on a queued call.
 */
#include "widgets/charts/os_pie_chart.h"

#include "frame/l10n/orv_localizations.h"
#include "l10n/orv_tallyscope_text.h"
#include "widgets/charts/chart_style.h"
#include "widgets/charts/chart_tool_tip.h"
#include "widgets/charts/count_table_model.h"
#include "widgets/charts/double_click_gesture.h"
#include "widgets/charts/os_legend.h"
#include "widgets/charts/os_ring.h"
#include "widgets/charts/pie_label_layout.h"
#include "widgets/charts/pie_slice_label.h"

#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace tallyscope {

namespace {

// Upper bound on the pie radius in pixels, however large the plot area grows.
constexpr qreal maxRadius = 110;
// Room between the pie's rim and the plot's edge for the labels outside it.
constexpr qreal labelRoom = 50;
// Horizontal spacing between the chart area and the legend.
constexpr int legendGap = 8;
// The hover label shows after the pointer rests this long and goes this long after it left.
constexpr int showDelayMs = 100;
constexpr int hideDelayMs = 300;

} // namespace

OsPieChart::OsPieChart(QWidget* parent)
    : OrvComponent(parent)
    , m_stack(new QStackedWidget)
    , m_content(new QWidget)
    , m_noData(new QLabel)
    , m_area(new QStackedWidget)
    , m_pieBox(new QWidget)
    , m_chart(new QChart)
    , m_view(makeChartView(m_chart))
    , m_series(new QPieSeries)
    , m_ringBox(new QWidget)
    , m_ring(new OsRing)
    , m_legend(new OsLegend)
    , m_model(new CountTableModel(this))
    , m_gesture(new DoubleClickGesture(this))
    , m_toolTip(new ChartToolTip(this))
    , m_showTimer(new QTimer(this))
    , m_hideTimer(new QTimer(this)) {
    applyChartTheme(*m_chart);
    // Qt counts pie angles clockwise from 12 o'clock.
    m_series->setPieStartAngle(0);
    m_series->setPieEndAngle(360);
    // A hole size of 0 draws a full pie rather than a donut.
    m_series->setHoleSize(0);
    m_chart->addSeries(m_series);
    // Each change of the plot area recomputes the pie's size and the label positions.
    connect(m_chart, &QChart::plotAreaChanged, this, &OsPieChart::placePie);
    connect(m_series, &QPieSeries::clicked, this,
            [this](QPieSlice* slice) { osClicked(m_series->slices().indexOf(slice)); });
    connect(m_series, &QPieSeries::hovered, this, &OsPieChart::sliceHovered);
    m_showTimer->setSingleShot(true);
    m_showTimer->setInterval(showDelayMs);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(hideDelayMs);
    connect(m_showTimer, &QTimer::timeout, this, &OsPieChart::showToolTip);
    connect(m_hideTimer, &QTimer::timeout, m_toolTip, &QWidget::hide);
    connect(m_legend, &OsLegend::entryClicked, this, &OsPieChart::osClicked);
    connect(m_legend, &OsLegend::entryActivated, this, &OsPieChart::osActivated);
    // A click's filter may leave one system before the second press: the ring, or one legend
    // entry, with room around it. The content gets what the ring, the legend and the room
    // around them do not take; the slices take their presses in the chart's viewport.
    m_gesture->watch(m_view->viewport());
    m_gesture->watch(m_content);
    connect(m_gesture, &DoubleClickGesture::doubleClicked, this, &OsPieChart::sliceActivated);
    connect(m_model, &QAbstractItemModel::modelReset, this, &OsPieChart::rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &OsPieChart::rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &OsPieChart::rowsChanged);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &OsPieChart::rowsChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // The numbers' texts in another locale change no slice.
                if (roles.isEmpty() || roles.contains(CountTableModel::sortRole)) {
                    rowsChanged();
                }
            });

    // The chart area is square and centred; its box places it on every resize.
    m_view->setParent(m_pieBox);
    m_pieBox->installEventFilter(this);
    auto* ringLayout = new QGridLayout(m_ringBox);
    ringLayout->setContentsMargins(0, 0, 0, 0);
    ringLayout->addWidget(m_ring, 0, 0, Qt::AlignCenter);
    m_area->addWidget(m_pieBox);
    m_area->addWidget(m_ringBox);

    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(legendGap);
    row->addWidget(m_area, 1);
    row->addWidget(m_legend, 0, Qt::AlignLeft | Qt::AlignVCenter);

    m_noData->setObjectName(QStringLiteral("noData"));
    m_noData->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_content);
    m_stack->addWidget(m_noData);
    // The chart starts on "no data" until a rebuild finds rows.
    m_stack->setCurrentWidget(m_noData);
    setView(m_stack);
}

bool OsPieChart::showsNoData() const {
    return m_stack->currentWidget() == m_noData;
}

bool OsPieChart::showsRing() const {
    return !showsNoData() && m_area->currentWidget() == m_ringBox;
}

QStringList OsPieChart::sliceLabelTexts() const {
    QStringList texts;
    for (const PieSliceLabel* label : m_sliceLabels) {
        texts << label->text();
    }
    return texts;
}

// Half the shorter plot side, minus room for the outside labels, clamped to 0..110. Example: a 400
// × 300 plot gives 150 - 50 = 100. A 500 × 500 plot gives 200, clamped to 110. An 80-pixel side
// gives -10, clamped to 0.
qreal OsPieChart::pieRadius() const {
    const QRectF plot = m_chart->plotArea();
    return std::clamp(std::min(plot.width(), plot.height()) / 2 - labelRoom, 0.0, maxRadius);
}

void OsPieChart::setCounts(const TextCounts& counts) {
    // keys and runs stay parallel, in the order the counts are given.
    QStringList keys;
    QList<qint64> runs;
    for (const auto& [os, count] : counts) {
        keys << os;
        runs << count;
    }
    m_model->setRows(std::move(keys), std::move(runs));
}

void OsPieChart::rowsChanged() {
    // The hovered slice may now stand for another system.
    m_showTimer->stop();
    m_toolTip->hide();
    scheduleRebuild();
}

// Counts receivers of either public signal. A receiver of sliceActivated alone also makes the
// slices and legend act as buttons.
bool OsPieChart::isClickable() const {
    return isSignalConnected(QMetaMethod::fromSignal(&OsPieChart::sliceClicked)) ||
           isSignalConnected(QMetaMethod::fromSignal(&OsPieChart::sliceActivated));
}

void OsPieChart::connectNotify(const QMetaMethod& signal) {
    // Qt may hold a lock of this object here, so the receivers are counted on the next turn.
    if (signal == QMetaMethod::fromSignal(&OsPieChart::sliceClicked) ||
        signal == QMetaMethod::fromSignal(&OsPieChart::sliceActivated)) {
        QMetaObject::invokeMethod(this, &OsPieChart::refreshClickable, Qt::QueuedConnection);
    }
    OrvComponent::connectNotify(signal);
}

// Queued for the same reason as in connectNotify.
void OsPieChart::disconnectNotify(const QMetaMethod& signal) {
    if (signal == QMetaMethod::fromSignal(&OsPieChart::sliceClicked) ||
        signal == QMetaMethod::fromSignal(&OsPieChart::sliceActivated)) {
        QMetaObject::invokeMethod(this, &OsPieChart::refreshClickable, Qt::QueuedConnection);
    }
    OrvComponent::disconnectNotify(signal);
}

void OsPieChart::refreshClickable() {
    const bool clickable = isClickable();
    m_legend->setClickable(clickable);
    if (!clickable) {
        // Without this, a pointing hand set while hovering a slice would stay after the chart
        // stopped being clickable.
        m_view->viewport()->unsetCursor();
    }
}

void OsPieChart::osClicked(qsizetype index) {
    if (index >= 0 && index < m_model->keys().size()) {
        // A receiver may give the chart new rows; it gets its own copy of the name.
        const QString os = m_model->keys().at(index);
        // The signal is emitted only when the gesture accepts the click; the header describes the
        // second press of a double-click as clicking nothing.
        if (m_gesture->click(os)) {
            Q_EMIT sliceClicked(os);
        }
    }
}

void OsPieChart::osActivated(qsizetype index) {
    if (index >= 0 && index < m_model->keys().size()) {
        // A copy again, as a receiver may replace the rows.
        const QString os = m_model->keys().at(index);
        Q_EMIT sliceActivated(os);
    }
}

void OsPieChart::rebuild() {
    // Texts, headers and locale are refreshed first, so the "no data" label is current even when
    // there are no rows.
    refreshTexts();
    const QStringList& names = m_model->keys();
    const QList<qint64>& runs = m_model->runs();
    if (names.isEmpty()) {
        m_stack->setCurrentWidget(m_noData);
        return;
    }
    qint64 total = 0;
    QList<OsLegend::Entry> entries;
    for (qsizetype i = 0; i < names.size(); ++i) {
        total += runs[i];
        entries.append({names[i], palette8Color(static_cast<std::size_t>(i))});
    }
    m_legend->setEntries(std::move(entries));
    // One row shows the ring instead of a pie. Its share is 1 unless all its runs are 0, in which
    // case total < 1 makes it 0.0.
    if (names.size() == 1) {
        // Example: a single row with 0 runs gives total 0, so the share is 0.0 and no division by
        // zero happens.
        const double share = total < 1 ? 0.0 : static_cast<double>(runs.front()) / total;
        m_ring->setValues(sharePercentLabel(share), names.front());
        m_area->setCurrentWidget(m_ringBox);
    } else {
        pushSlices(total);
        m_area->setCurrentWidget(m_pieBox);
    }
    m_stack->setCurrentWidget(m_content);
}

// Slices are reused in place by index, so the series keeps its objects and only their values,
// labels and colours change. m_sliceLabels is kept parallel to the slices, one label per slice.
void OsPieChart::pushSlices(qint64 total) {
    const QStringList& names = m_model->keys();
    const QList<qint64>& runs = m_model->runs();
    const auto wanted = names.size();
    QList<QPieSlice*> slices = m_series->slices();
    // Surplus slices go from the end, each with its label, so the two lists stay the same length.
    while (slices.size() > wanted) {
        m_series->remove(slices.takeLast());
        delete m_sliceLabels.takeLast();
    }
    for (qsizetype i = 0; i < wanted; ++i) {
        const QString& name = names[i];
        const qint64 count = runs[i];
        // Example: runs 3 and 1 give total 4 and shares 0.75 and 0.25, and each text is the name
        // over its share's label.
        const double share = total < 1 ? 0.0 : static_cast<double>(count) / total;
        const QString text = name + u'\n' + sharePercentLabel(share);
        QPieSlice* slice = i < slices.size() ? slices[i] : nullptr;
        if (slice == nullptr) {
            slice = new QPieSlice;
            slice->setBorderColor(Qt::white);
            slice->setBorderWidth(2);
            // Qt's own slice label is turned off; the PieSliceLabel beside it draws the text,
            // where PieLabelLayout places it.
            slice->setLabelVisible(false);
            m_series->append(slice);
            m_sliceLabels.append(new PieSliceLabel(m_chart));
            m_sliceLabels.back()->setFont(font());
        }
        slice->setValue(static_cast<qreal>(count));
        slice->setLabel(text);
        slice->setColor(palette8Color(static_cast<std::size_t>(i)));
        m_sliceLabels[i]->setText(text);
    }
    placePie();
}

void OsPieChart::placePie() {
    const QRectF plot = m_chart->plotArea();
    const qreal side = std::min(plot.width(), plot.height());
    // Before the chart is laid out the plot area is empty; returning here also avoids dividing by
    // a zero side below.
    if (side <= 0) {
        return;
    }
    // Pie size is relative to the plot's shorter side. Example: radius 100 on a side of 300 gives
    // 200 / 300 ≈ 0.67.
    m_series->setPieSize(2 * pieRadius() / side);
    // The white separators reach a pixel past the rim.
    const PieLabelLayout layout(plot.center(), pieRadius() + 1, labelDistance, m_chart->rect());
    std::vector<PieLabelLayout::Slice> slices;
    // Bounded by both lists, so a label without a slice, or a slice without a label, is skipped.
    for (qsizetype i = 0; i < m_sliceLabels.size() && i < m_series->count(); ++i) {
        const QPieSlice* slice = m_series->slices().at(i);
        slices.push_back(
            {slice->startAngle(), slice->angleSpan(), m_sliceLabels[i]->boundingRect().size()});
    }
    const auto placed = layout.place(slices);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        PieSliceLabel* label = m_sliceLabels[static_cast<qsizetype>(i)];
        // A slice whose label found no free place gets no position and a hidden label; only its
        // legend entry names it.
        label->setVisible(placed[i].has_value());
        if (placed[i]) {
            label->setPos(placed[i]->center());
        }
    }
}

void OsPieChart::placeSquare() {
    // Example: a 400 × 300 box gives a 300 × 300 view at (50, 0).
    const int side = std::min(m_pieBox->width(), m_pieBox->height());
    m_view->setGeometry((m_pieBox->width() - side) / 2, (m_pieBox->height() - side) / 2, side,
                        side);
}

bool OsPieChart::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pieBox && event->type() == QEvent::Resize) {
        placeSquare();
    }
    return OrvComponent::eventFilter(watched, event);
}

void OsPieChart::sliceHovered(QPieSlice* slice, bool entered) {
    // The hand appears only while clickable, and any leave resets the cursor.
    if (entered && isClickable()) {
        m_view->viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        m_view->viewport()->unsetCursor();
    }
    // Leaving cancels a pending show and hides the tooltip after 300 ms rather than at once.
    if (!entered) {
        m_showTimer->stop();
        m_hideTimer->start();
        return;
    }
    m_hoveredIndex = m_series->slices().indexOf(slice);
    m_hideTimer->stop();
    // From one slice to the next the label stays up and only changes its text.
    if (m_toolTip->isVisible()) {
        showToolTip();
    } else {
        m_showTimer->start();
    }
}

void OsPieChart::showToolTip() {
    const auto* texts = OrvLocalizations::lookup<OrvTallyscopeText>(this);
    // The hovered index may be past the rows if they shrank since the hover began; the tooltip is
    // hidden then.
    if (texts == nullptr || m_hoveredIndex < 0 || m_hoveredIndex >= m_model->keys().size()) {
        m_toolTip->hide();
        return;
    }
    const QList<qint64>& runs = m_model->runs();
    qint64 total = 0;
    for (const qint64 count : runs) {
        total += count;
    }
    // The total is summed here again from the model, so the share matches the current rows, not
    // those of the last rebuild.
    const qint64 count = runs.at(m_hoveredIndex);
    QString share = sharePercentLabel(total < 1 ? 0.0 : static_cast<double>(count) / total);
    // A slice too thin for its label is often one whose share rounds to nothing.
    if (count > 0 && share == sharePercentLabel(0)) {
        share = u'<' + sharePercentLabel(0.01);
    }
    m_toolTip->setText(m_model->keys().at(m_hoveredIndex) + u'\n' +
                       texts->runsAndShare(count, share));
    // Placed at the pointer, mapped from screen coordinates to this widget.
    m_toolTip->showAt(mapFromGlobal(QCursor::pos()));
}

void OsPieChart::changeEvent(QEvent* event) {
    // Only once mounted. A visible tooltip is rebuilt, so its text follows the new language.
    if (event->type() == QEvent::LanguageChange && isMounted()) {
        refreshTexts();
        if (m_toolTip->isVisible()) {
            showToolTip();
        }
    } else if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Each label's size depends on the font, so the labels are re-placed after the font
        // changes.
        for (PieSliceLabel* label : std::as_const(m_sliceLabels)) {
            label->setFont(font());
        }
        placePie();
    }
    OrvComponent::changeEvent(event);
}

void OsPieChart::refreshTexts() {
    // The text sets may arrive after the first build; their LanguageChange reads the texts then.
    if (const auto* texts = OrvLocalizations::lookup<OrvTallyscopeText>(this)) {
        m_noData->setText(texts->noData());
        m_model->setHeaders(texts->columnOs(), texts->columnRuns(), texts->columnUsers());
        // The model gets the locale named by the texts, for formatting its figures.
        m_model->setLocale(QLocale(texts->localeName()));
    }
}

} // namespace tallyscope
