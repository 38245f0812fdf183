#include "frame/components/control/orv_content_button.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace tallyscope {

// setContent runs here too, so content given at construction gets the same reparenting, mouse
// transparency and placement.
OrvContentButton::OrvContentButton(QWidget* content, QWidget* parent)
    : QPushButton(parent) {
    setContent(content);
}

void OrvContentButton::setContent(QWidget* content) {
    if (content == m_content) {
        return;
    }
    if (QWidget* old = m_content.data()) {
        // The old content is hidden at once, because deleteLater removes it only when control
        // returns to the event loop.
        old->deleteLater();
        old->hide();
    }
    m_content = content;
    if (content != nullptr) {
        content->setParent(this);
        // Mouse transparency sends every press to the button rather than to the content.
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        content->show();
    }
    updateGeometry();
    placeContent();
}

void OrvContentButton::setContentAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    placeContent();
}

QSize OrvContentButton::boxAround(QSize content) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, content, this);
}

QSize OrvContentButton::sizeHint() const {
    // expandedTo turns an invalid hint such as (-1, -1) into (0, 0), so the style always gets a
    // size that is not negative to wrap.
    return boxAround(m_content ? m_content->sizeHint().expandedTo({0, 0}) : QSize(0, 0));
}

QSize OrvContentButton::minimumSizeHint() const {
    return boxAround(m_content ? m_content->minimumSizeHint().expandedTo({0, 0}) : QSize(0, 0));
}

void OrvContentButton::placeContent() {
    if (!m_content) {
        return;
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect box = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // An empty alignment makes the content fill the whole contents box.
    if (m_alignment == Qt::Alignment()) {
        m_content->setGeometry(box);
        return;
    }
    // Otherwise the content keeps its hint, capped to the box and centred by default; for example,
    // a 30 × 16 hint in a 100 × 24 box lands at x 35, y 4. AlignJustify stretches it to the box's
    // width.
    QSize size = m_content->sizeHint().boundedTo(box.size());
    if (m_alignment & Qt::AlignJustify) {
        size.setWidth(box.width());
    }
    m_content->setGeometry(QStyle::alignedRect(layoutDirection(), m_alignment, size, box));
}

void OrvContentButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    placeContent();
}

bool OrvContentButton::event(QEvent* event) {
    // The base class handles the event first, so the style option read in placeContent reflects
    // the new style or font.
    const bool handled = QPushButton::event(event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::Polish:
    case QEvent::FontChange:
    // A content without a layout of its own to tell asks its parent, this button, to lay out
    // again when its size hint changes.
    case QEvent::LayoutRequest:
        updateGeometry();
        placeContent();
        break;
    default:
        break;
    }
    return handled;
}

} // namespace tallyscope
