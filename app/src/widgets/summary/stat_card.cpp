/*
 * Shows a value and its label on a card, with an optional change label beside the value.
 * setChange() stores the change and sets its text, visibility and the card's tooltip, then
 * recolours it. changeEvent() recolours on palette or style changes, because the colours are read
 * from the theme each time.
 */
#include "widgets/summary/stat_card.h"

#include "frame/components/display/orv_text.h"
#include "frame/themes/orv_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include <optional>

namespace tallyscope {

namespace {

constexpr int lineGap = 5;
constexpr int changeGap = 8;

} // namespace

StatCard::StatCard(QWidget* parent)
    : OrvCard(parent)
    , m_value(new OrvText(QString(), OrvText::Settings{.style = {OrvTypography::Style::h4}}))
    , m_changeLabel(
          new OrvText(QString(), OrvText::Settings{.style = {OrvTypography::Style::small}}))
    , m_label(new OrvText(QString(), OrvText::Settings{.style = {OrvTypography::Style::small}})) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_value->setObjectName(QStringLiteral("statValue"));
    m_changeLabel->setObjectName(QStringLiteral("statChange"));
    // Hidden until setChange() is given a value.
    m_changeLabel->hide();
    m_label->setObjectName(QStringLiteral("statLabel"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(lineGap);
    // The change sits beside the value, so cards with and without one keep the same height.
    auto* valueRow = new QHBoxLayout;
    valueRow->setContentsMargins(0, 0, 0, 0);
    valueRow->setSpacing(changeGap);
    // Baseline alignment lines up the heading-size value and the small change text along their
    // text.
    valueRow->addWidget(m_value, 0, Qt::AlignBaseline);
    valueRow->addWidget(m_changeLabel, 0, Qt::AlignBaseline);
    column->addLayout(valueRow);
    // Centres the value row as a whole, so the value moves aside when a change appears.
    column->setAlignment(valueRow, Qt::AlignHCenter);
    column->addWidget(m_label, 0, Qt::AlignHCenter);
    setContent(content);
}

void StatCard::setLabel(const QString& label) {
    m_label->setText(label);
}

void StatCard::setValue(const QString& value) {
    m_value->setText(value);
}

QString StatCard::label() const {
    return m_label->text();
}

QString StatCard::value() const {
    return m_value->text();
}

void StatCard::setChange(std::optional<PeriodChange> change, const QString& toolTip) {
    m_change = std::move(change);
    m_changeLabel->setText(m_change ? m_change->text : QString());
    // No change hides the label, and the tooltip is cleared with it so that no stale explanation
    // stays on the card.
    m_changeLabel->setVisible(m_change.has_value());
    setToolTip(m_change ? toolTip : QString());
    refreshChangeColor();
}

void StatCard::changeEvent(QEvent* event) {
    // The theme's status colours can differ after a palette or style change, so the colour is
    // worked out again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        refreshChangeColor();
    }
    OrvCard::changeEvent(event);
}

void StatCard::refreshChangeColor() {
    std::optional<QColor> color;
    const OrvStatusColors status = OrvTheme::of(this).status;
    // Only up and down get a colour; flat and noBase fall through to the reset below.
    if (m_change && m_change->direction == PeriodChange::Direction::up) {
        color = status.success;
    } else if (m_change && m_change->direction == PeriodChange::Direction::down) {
        color = status.danger;
    }
    if (!color) {
        // An empty palette resolves nothing, so the card's text colour comes through.
        m_changeLabel->setPalette(QPalette());
        return;
    }
    // Starts from the label's current palette and replaces only WindowText, so the label's other
    // roles stay as they are.
    QPalette palette = m_changeLabel->palette();
    palette.setColor(QPalette::WindowText, *color);
    m_changeLabel->setPalette(palette);
}

} // namespace tallyscope
