/*
 * Builds a fixed-size card whose content is a centred column of two OrvText labels, the value over
 * its label; the setters and getters pass straight through to the labels' text.
 */
#include "widgets/stat_card.h"

#include "frame/components/display/orv_text.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tallyscope {

namespace {

constexpr int lineGap = 5;

} // namespace

StatCard::StatCard(QWidget* parent)
    : OrvCard(parent)
    , m_value(new OrvText(QString(), OrvText::Settings{.style = {OrvTypography::Style::h4}}))
    , m_label(new OrvText(QString(), OrvText::Settings{.style = {OrvTypography::Style::small}})) {
    // Fixed in both directions keeps the card at its size hint instead of stretching in a layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_value->setObjectName(QStringLiteral("statValue"));
    m_label->setObjectName(QStringLiteral("statLabel"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // No margins of its own, so the only padding is the card's.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(lineGap);
    column->addWidget(m_value, 0, Qt::AlignHCenter);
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

} // namespace tallyscope
