/*
 * The card widget of one toast: a clickable text label in a vertical layout, painted as a rounded,
 * bordered card. refreshColors works out the fill, border, text colour and padding. It runs on
 * Polish, so before the card is first measured or shown, and again on style changes and on palette
 * changes from outside. The text colour goes into the widget's own palette, and the fill and
 * border go into fields that paintEvent reads. dismiss hides the card at once and deletes it
 * later.
 */
#include "frame/components/overlay/orv_toast_entry.h"

#include "colors/color_extension.h"
#include "frame/components/common/orv_clickable.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/overlay/orv_toast.h"
#include "frame/context/orv_build_context_extension.h"
#include "frame/themes/orv_color_schemes.h"
#include "frame/themes/orv_theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace tallyscope {

OrvToastEntry::OrvToastEntry(const QString& text, Qt::Alignment alignment, ErrorSeverity severity,
                             QWidget* parent)
    : QWidget(parent)
    , m_severity(severity)
    , m_label(new OrvText(text)) {
    m_label->setAlignment(alignment);
    // A press anywhere on the label closes the toast.
    m_clickable =
        new OrvClickable(m_label, {.onPressed = [this] { dismiss(); }, .cursor = Qt::ArrowCursor});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_clickable);
    // Lets the corners outside the rounded path stay see-through, since paintEvent fills only that
    // path.
    setAttribute(Qt::WA_TranslucentBackground);
}

QColor OrvToastEntry::textColor() const {
    return palette().color(QPalette::WindowText);
}

void OrvToastEntry::dismiss() {
    // Both the timer and a click can reach here, and the flag makes every call after the first do
    // nothing.
    if (m_dismissed) {
        return;
    }
    m_dismissed = true;
    hide();
    // The click that closes it is still being delivered to it.
    deleteLater();
}

void OrvToastEntry::refreshColors() {
    // Setting the palette below sends this widget a PaletteChange of its own.
    if (m_refreshing) {
        return;
    }
    m_refreshing = true;
    const OrvColorScheme scheme = colorScheme(this);
    const OrvThemeData theme = OrvTheme::of(this);
    QColor text;
    // With a fill, the border is the status colour at 0.35 of its alpha, and the text colour is
    // chosen to read on the fill.
    if (const std::optional<QColor> fill = OrvToast::fillColor(m_severity, theme.status)) {
        m_background = *fill;
        m_border = scaleAlpha(theme.status.of(m_severity), 0.35);
        text = OrvColorSchemes::foregroundForSurface(*fill);
    } else {
        m_background = scheme.card();
        m_border = scheme.border();
        text = scheme.cardForeground();
    }
    QPalette colors = palette();
    // All three groups are set, so the text colour holds while the window is inactive or the
    // widget is disabled.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::WindowText, text);
    }
    setPalette(colors);
    // For example, containerPadding 8 at scaling 1.25 gives 10 px on every side.
    const int padding = static_cast<int>(std::lround(theme.containerPadding * theme.scaling));
    layout()->setContentsMargins(padding, padding, padding, padding);
    update();
    m_refreshing = false;
}

void OrvToastEntry::paintEvent(QPaintEvent*) {
    const OrvThemeData theme = OrvTheme::of(this);
    // For example, a theme radius of 0.5 at scaling 1 gives corners of 0.5 × 16 = 8 px.
    const double radius = theme.radius * 16 * theme.scaling;
    QPainterPath card;
    // The half-pixel inset keeps the 1 px border stroke inside the widget instead of clipping it
    // at the edges.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(card, m_background);
    painter.setPen(QPen(m_border, 1));
    painter.drawPath(card);
}

bool OrvToastEntry::event(QEvent* event) {
    if (event->type() == QEvent::Polish) {
        // Polish arrives before the first show, and the overlay forces it with ensurePolished
        // before it measures the entry.
        refreshColors();
    }
    return QWidget::event(event);
}

void OrvToastEntry::changeEvent(QEvent* event) {
    // A new theme: a plain card takes the new card colours.
    if (event->type() == QEvent::StyleChange ||
        (event->type() == QEvent::PaletteChange && !m_refreshing)) {
        refreshColors();
    }
    QWidget::changeEvent(event);
}

} // namespace tallyscope
