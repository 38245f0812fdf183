#include "frame/components/display/orv_text.h"

#include "frame/l10n/orv_localizations.h"
#include "frame/themes/orv_style_sheet.h"

#include <QEvent>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcOrvText, "OrvText")

} // namespace

OrvText::OrvText(const QString& text, QWidget* parent)
    : OrvText(text, Settings(), parent) {}

OrvText::OrvText(const QString& text, Settings settings, QWidget* parent)
    : QLabel(parent)
    , m_settings(std::move(settings)) {
    setTextFormat(Qt::PlainText);
    setText(text);
    const bool wraps = !m_settings.noWrap && m_settings.softWrap.value_or(true);
    setWordWrap(wraps);
    if (m_settings.noWrap) {
        m_settings.softWrap = false;
        m_settings.maxLines = 1;
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    setProperty(textStyleProperty, textStyleNames(m_settings.style));
}

OrvText::OrvText(TextSource source, Settings settings, QWidget* parent)
    : OrvText(QString(), std::move(settings), parent) {
    setTextSource(std::move(source));
}

OrvText* OrvText::nowrap(const QString& text, QWidget* parent) {
    return new OrvText(text, {.noWrap = true}, parent);
}

void OrvText::setTextSource(TextSource source) {
    m_source = std::move(source);
    readText();
}

void OrvText::setStyle(QList<OrvTypography::Style> style) {
    m_settings.style = std::move(style);
    setProperty(textStyleProperty, textStyleNames(m_settings.style));
    // The style sheet matches the property only when the widget is polished again.
    this->style()->unpolish(this);
    this->style()->polish(this);
    updateGeometry();
}

void OrvText::readText() {
    if (!m_source) {
        return;
    }
    // Runs from event handlers too, where an exception must not escape. Before the text sets
    // are in place above the widget there is nothing to read, and the language change that
    // brings them reads again; a source that still fails once they are there is a fault.
    try {
        setText(m_source(this));
    } catch (const std::exception& e) {
        if (OrvLocalizations::anyLoadedAbove(this)) {
            qCWarning(lcOrvText).noquote() << "Cannot read the text:" << e.what();
        }
    }
}

bool OrvText::fadesOut() const {
    return m_settings.noWrap && fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

int OrvText::fadeWidth() const {
    // About two characters, but never more than a third of the space.
    return std::max(1, std::min(fontMetrics().height() * 3 / 2, contentsRect().width() / 3));
}

QSize OrvText::sizeHint() const {
    if (!m_settings.noWrap) {
        return QLabel::sizeHint();
    }
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

QSize OrvText::minimumSizeHint() const {
    if (!m_settings.noWrap) {
        return QLabel::minimumSizeHint();
    }
    // May shrink to nothing: what does not fit fades out.
    return {0, sizeHint().height()};
}

void OrvText::paintEvent(QPaintEvent* event) {
    if (!fadesOut()) {
        QLabel::paintEvent(event);
        return;
    }
    const QRect area = contentsRect();
    const QColor color = palette().color(foregroundRole());
    QColor clear = color;
    clear.setAlpha(0);
    QLinearGradient fade(area.right() + 1 - fadeWidth(), 0, area.right() + 1, 0);
    fade.setColorAt(0, color);
    fade.setColorAt(1, clear);
    QPainter painter(this);
    painter.setClipRect(area);
    painter.setPen(QPen(QBrush(fade), 1));
    painter.setFont(font());
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    painter.drawText(area,
                     Qt::AlignLeft | (vertical ? vertical : Qt::AlignVCenter) | Qt::TextSingleLine,
                     text());
}

void OrvText::applyMaxLines() {
    if (!m_settings.maxLines || m_settings.noWrap) {
        return;
    }
    const QMargins margins = contentsMargins();
    setMaximumHeight(fontMetrics().lineSpacing() * std::max(1, *m_settings.maxLines) +
                     margins.top() + margins.bottom());
}

bool OrvText::event(QEvent* event) {
    if (event->type() == QEvent::Polish) {
        applyMaxLines();
    }
    // A text assembled into a subtree before the subtree hangs in the tree gets no parent
    // change once it does; it reads its text when it is first polished or shown there.
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
        readText();
    }
    return QLabel::event(event);
}

void OrvText::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::LanguageChange:
        readText();
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        applyMaxLines();
        updateGeometry();
        break;
    case QEvent::ParentChange:
        readText();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

} // namespace tallyscope
