/*
 * Wraps one heading label in a vertical layout; setTitle and title pass straight through to the
 * label.
 */
#include "widgets/summary/section_title.h"

#include "frame/components/display/orv_text.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tallyscope {

namespace {

constexpr int spaceBelow = 8;

} // namespace

SectionTitle::SectionTitle(QWidget* parent)
    : QWidget(parent)
    , m_title(new OrvText(QString(), OrvText::Settings{.style = {OrvTypography::Style::h4}})) {
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    auto* layout = new QVBoxLayout(this);
    // The space below comes from the layout's bottom margin, not from the label.
    layout->setContentsMargins(0, 0, 0, spaceBelow);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    // A fixed height keeps the title at its size hint, while the width follows the parent.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SectionTitle::setTitle(const QString& title) {
    m_title->setText(title);
}

QString SectionTitle::title() const {
    return m_title->text();
}

} // namespace tallyscope
