#include "widgets/charts/chart_card.h"

#include "frame/components/control/orv_button.h"
#include "frame/components/control/orv_button_control.h"
#include "frame/components/display/orv_card.h"
#include "frame/components/display/orv_text.h"
#include "frame/l10n/orv_localizations.h"
#include "l10n/orv_tallyscope_text.h"
#include "widgets/charts/count_table_model.h"
#include "widgets/charts/count_table_view.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallyscope {

namespace {

// Between the toggle and the card's content edges, and the table's header below it.
constexpr int toggleInset = 6;
constexpr int toggleGap = 4;

} // namespace

ChartCard::ChartCard(QWidget* chart, CountTableModel* model, int height, QWidget* parent)
    : OrvComponent(parent)
    , m_card(new OrvCard)
    , m_chart(chart)
    , m_table(new CountTableView(model))
    , m_tablePage(new QWidget)
    , m_tableLayout(new QVBoxLayout(m_tablePage))
    , m_toggle(nullptr) {
    m_table->setObjectName(QStringLiteral("chartTable"));
    m_tableLayout->setContentsMargins(0, 0, 0, 0);
    m_tableLayout->addWidget(m_table);
    // The chart and the table share a cell, one of them hidden. Not a stacked widget: it shows
    // its first page as it is added, and showing polishes the chart with the style it has before
    // the card is in the window's styled tree, which would be done again once it is.
    m_tablePage->hide();

    m_toggle = new OrvButton(
        new OrvText(
            [](const QWidget* context) { return OrvTallyscopeText::of(context).chartTable(); }, {}),
        {.mode = OrvButtonMode::secondary, .onPressed = [this] { setShowsTable(!m_showsTable); }});
    m_toggle->setObjectName(QStringLiteral("tableToggle"));
    m_toggle->control()->setCheckable(true);
    m_toggle->control()->setFocusPolicy(Qt::StrongFocus);

    // The toggle floats over the chart's top-right corner, where the bars and slices leave room,
    // so the chart keeps its whole height. It has a fill of its own: the charts stay white in dark
    // mode, where a transparent button's light text would vanish.
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_chart, 0, 0);
    grid->addWidget(m_tablePage, 0, 0);
    auto* corner = new QWidget;
    auto* cornerRow = new QHBoxLayout(corner);
    cornerRow->setContentsMargins(0, toggleInset, toggleInset, 0);
    cornerRow->addWidget(m_toggle);
    grid->addWidget(corner, 0, 0, Qt::AlignTop | Qt::AlignRight);
    corner->raise();

    m_card->setContent(content);
    m_card->setFixedHeight(height);
    setView(m_card);
}

void ChartCard::setShowsTable(bool showsTable) {
    m_showsTable = showsTable;
    // The page to come first, so that the cell is never empty.
    (showsTable ? m_tablePage : m_chart)->show();
    (showsTable ? m_chart : m_tablePage)->hide();
    m_toggle->control()->setChecked(showsTable);
    m_toggle->setMode(showsTable ? OrvButtonMode::primary : OrvButtonMode::secondary);
}

void ChartCard::initState() {
    refreshTexts();
}

void ChartCard::rebuild() {
    refreshTableRoom();
}

void ChartCard::changeEvent(QEvent* event) {
    if (isMounted()) {
        if (event->type() == QEvent::LanguageChange) {
            refreshTexts();
        } else if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
            refreshTableRoom();
        }
    }
    OrvComponent::changeEvent(event);
}

void ChartCard::refreshTexts() {
    // The text sets may arrive after the first build; their LanguageChange reads the texts then.
    if (const auto* texts = OrvLocalizations::lookup<OrvTallyscopeText>(this)) {
        m_toggle->control()->setAccessibleName(texts->chartTable());
        m_toggle->control()->setAccessibleDescription(texts->chartTableHint());
        m_toggle->control()->setToolTip(texts->chartTableHint());
    }
    refreshTableRoom();
}

void ChartCard::refreshTableRoom() {
    // The table's header starts below the toggle, whose size follows the theme and language.
    m_tableLayout->setContentsMargins(0, toggleInset + m_toggle->sizeHint().height() + toggleGap, 0,
                                      0);
}

} // namespace tallyscope
