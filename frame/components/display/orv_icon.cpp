/*
 * Draws one icon as a single character of the Lucide font, looking the character up by the glyph's
 * name at each paint. The drawn size is the explicit size when one is set, else the theme's
 * effective icon size, which is read again on polish and on style or parent changes so that an
 * icon moved under another theme takes that theme's size. Setters ignore unchanged values, and
 * size changes also update geometry so layouts ask for the new sizeHint. Glyphs of other fonts, or
 * a missing font, paint nothing.
 */
#include "frame/components/display/orv_icon.h"

#include "frame/fonts/orv_fonts.h"
#include "frame/themes/orv_theme.h"

#include <QEvent>
#include <QFont>
#include <QPainter>
#include <QSet>

#include <cmath>

namespace tallyscope {

OrvIcon::OrvIcon(OrvIcons icon, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(std::move(color))
    , m_ambientSize(OrvIconThemeProperties{}.medium) {
    // Fixed in both directions, so the widget is always the iconSize square that sizeHint gives.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

const OrvIconGlyph& OrvIcon::iconData(OrvIcons icon) {
    return orvIconGlyph(icon);
}

std::optional<char32_t> OrvIcon::drawnCodePoint(OrvIcons icon) {
    const OrvIconGlyph& glyph = iconData(icon);
    if (glyph.font != OrvIconFont::lucide || !OrvFonts::hasIconFont()) {
        return std::nullopt;
    }
    const QString name = QString::fromLatin1(glyph.name);
    std::optional<char32_t> codePoint = OrvFonts::lucideCodePoint(name);
    if (!codePoint) {
        // Another version of the font may have renamed a glyph; say so once per name.
        static QSet<QString> reported;
        if (!reported.contains(name)) {
            reported.insert(name);
            qCWarning(lcOrvFonts).noquote()
                << "The Lucide font has no glyph" << name << "; its icon draws nothing";
        }
    }
    return codePoint;
}

void OrvIcon::setIcon(OrvIcons icon) {
    if (icon == m_icon) {
        return;
    }
    m_icon = icon;
    update();
}

void OrvIcon::setColor(std::optional<QColor> color) {
    if (color == m_color) {
        return;
    }
    m_color = std::move(color);
    update();
}

void OrvIcon::setIconSize(std::optional<double> size) {
    if (size == m_size) {
        return;
    }
    m_size = size;
    updateGeometry();
    update();
}

int OrvIcon::iconSize() const {
    // lround rounds halves away from zero: an ambient size of 22.5 draws at 23.
    return static_cast<int>(std::lround(m_size.value_or(m_ambientSize)));
}

QSize OrvIcon::sizeHint() const {
    return {iconSize(), iconSize()};
}

void OrvIcon::takeAmbientSize() {
    const double size = OrvTheme::of(this).effectiveIconSize();
    // Only a real change relayouts; polish and repeated style changes usually give the same size.
    if (size != m_ambientSize) {
        m_ambientSize = size;
        updateGeometry();
        update();
    }
}

bool OrvIcon::event(QEvent* event) {
    if (event->type() == QEvent::Polish) {
        takeAmbientSize();
    }
    return QWidget::event(event);
}

void OrvIcon::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ParentChange) {
        takeAmbientSize();
    }
    QWidget::changeEvent(event);
}

void OrvIcon::paintEvent(QPaintEvent*) {
    const std::optional<char32_t> codePoint = drawnCodePoint(m_icon);
    if (!codePoint) {
        return;
    }
    QFont font(QString::fromLatin1(OrvFonts::lucideFamily));
    font.setPixelSize(iconSize());
    // Without this, Qt could draw a glyph from some other font when Lucide lacks the code point.
    font.setStyleStrategy(QFont::NoFontMerging);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(m_color.value_or(palette().color(QPalette::WindowText)));
    const char32_t character = *codePoint;
    // fromUcs4 turns a code point above U+FFFF into a surrogate pair, so one character may be two
    // QChars.
    painter.drawText(rect(), Qt::AlignCenter, QString::fromUcs4(&character, 1));
}

} // namespace tallyscope
