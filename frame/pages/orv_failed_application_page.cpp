/*
 * Builds the "/failed" page once, in its constructor: the title and message become texts, with
 * blank ones shown as the placeholder, the icon and message sit side by side in a fixed-size card
 * centred in a box, and the scaffold holds the box below an app bar with a back button. Only the
 * icon's colour and size depend on the theme; refreshColors sets them on rebuild and again on each
 * style or palette change while the page is mounted.
 */
#include "frame/pages/orv_failed_application_page.h"

#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_icon.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/layout/orv_app_bar.h"
#include "frame/components/layout/orv_scaffold.h"
#include "frame/context/orv_build_context_extension.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/themes/orv_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace tallyscope {

namespace {

// Text of only whitespace counts as empty too, so "  " shows "--"; text that is not blank is kept
// as it is, untrimmed.
QString orPlaceholder(const QString& text) {
    return text.trimmed().isEmpty() ? QString::fromLatin1(OrvFailedApplicationPage::placeholder)
                                    : text;
}

} // namespace

OrvFailedApplicationPage::OrvFailedApplicationPage(OrvFailedApplicationInfo info, QWidget* parent)
    : OrvComponent(parent)
    , m_title(new OrvText(orPlaceholder(info.title), {}))
    , m_message(new OrvText(orPlaceholder(info.message), {}))
    , m_icon(new OrvIcon(OrvIcons::alert))
    , m_box(new QWidget)
    , m_card(new QWidget) {
    m_box->setObjectName(QStringLiteral("orvFailedBox"));
    // Lets the style sheet paint the background of this plain widget, which it selects by the
    // object name set above.
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_card->setObjectName(QStringLiteral("orvFailedCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_message->setObjectName(QStringLiteral("orvFailedMessage"));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(rowSpacing);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_message, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(cardPaddingX, cardPaddingY, cardPaddingX, cardPaddingY);
    // SetFixedSize keeps the card at the size of its contents instead of letting it stretch across
    // the box.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addLayout(row);
    (new QVBoxLayout(m_box))->addWidget(m_card, 0, Qt::AlignCenter);

    // The callback holds a guarded pointer, so a press that comes after the page is destroyed does
    // nothing.
    QPointer<OrvFailedApplicationPage> self(this);
    auto* back = OrvButton::icon(OrvIcons::navigateBack, [self] {
        if (self) {
            if (OrvNavigator* navigator = OrvNavigator::of(self)) {
                navigator->pop();
            }
        }
    });
    back->setObjectName(QStringLiteral("orvFailedBack"));
    m_scaffold = new OrvScaffold(m_box, {new OrvAppBar(m_title, {back})});
    setView(m_scaffold);
}

void OrvFailedApplicationPage::rebuild() {
    refreshColors();
}

void OrvFailedApplicationPage::changeEvent(QEvent* event) {
    // Changes that arrive before the page is mounted are skipped.
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) &&
        isMounted()) {
        refreshColors();
    }
    OrvComponent::changeEvent(event);
}

void OrvFailedApplicationPage::refreshColors() {
    const OrvColorScheme scheme = colorScheme(this);
    m_icon->setColor(scheme.primaryForeground());
    m_icon->setIconSize(OrvTheme::of(this).iconTheme.x2Large);
}

} // namespace tallyscope
