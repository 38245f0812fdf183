#include "frame/components/display/orv_card.h"

#include "frame/themes/orv_theme.h"

#include <QEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcOrvCard, "OrvCard")

} // namespace

OrvCard::OrvCard(QWidget* parent)
    : OrvComponent(parent)
    , m_layout(new QVBoxLayout(this))
    , m_title(new QLabel) {
    // A plain QWidget subclass paints a style sheet background only when asked to.
    setAttribute(Qt::WA_StyledBackground);
    m_title->setObjectName(QStringLiteral("orvCardTitle"));
    m_title->setWordWrap(true);
    m_title->hide();
    m_layout->addWidget(m_title);
}

void OrvCard::setTitle(const QString& title) {
    m_titleSource = nullptr;
    m_fixedTitle = title;
    refreshTitle();
}

void OrvCard::setTitle(TextSource source) {
    m_titleSource = std::move(source);
    m_fixedTitle.clear();
    // Before the card is in the tree there is nothing to read the text from yet; mounting reads
    // it.
    if (isInTree()) {
        refreshTitle();
    }
}

QString OrvCard::title() const {
    return m_title->text();
}

void OrvCard::setContent(QWidget* content) {
    if (content == m_content) {
        return;
    }
    if (QWidget* old = m_content.data()) {
        m_layout->removeWidget(old);
        old->hide();
        OrvComponent::deactivateTree(old);
        old->deleteLater();
    }
    m_content = content;
    if (content == nullptr) {
        return;
    }
    m_layout->addWidget(content, 1);
    // Showing polishes, and polishing mounts the components inside: only a card that is on
    // screen may do that, or they would look up their providers before the card hangs in the
    // tree. A hidden card's content shows with the card.
    const bool hiddenOnPurpose = content->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                                 content->testAttribute(Qt::WA_WState_Hidden);
    if (isVisible() && !hiddenOnPurpose) {
        content->show();
    }
}

void OrvCard::rebuild() {
    refreshTitle();
    refreshSpacing();
}

void OrvCard::changeEvent(QEvent* event) {
    if (isMounted()) {
        if (event->type() == QEvent::LanguageChange) {
            refreshTitle();
        } else if (event->type() == QEvent::StyleChange) {
            refreshSpacing();
        }
    }
    OrvComponent::changeEvent(event);
}

void OrvCard::refreshTitle() {
    QString text = m_fixedTitle;
    if (m_titleSource) {
        // Called from event handlers too, where an exception must not escape.
        try {
            text = m_titleSource(this);
        } catch (const std::exception& e) {
            qCCritical(lcOrvCard).noquote() << "Reading the card title failed:" << e.what();
            return;
        }
    }
    m_title->setText(text);
    m_title->setVisible(!text.isEmpty());
}

void OrvCard::refreshSpacing() {
    const OrvThemeData theme = OrvTheme::of(this);
    const int padding = static_cast<int>(std::lround(theme.containerPadding * theme.scaling));
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(static_cast<int>(std::lround(theme.gap * theme.scaling)));
}

} // namespace tallyscope
