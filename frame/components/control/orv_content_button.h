#pragma once

#include <QPointer>
#include <QPushButton>

namespace tallyscope {

// A push button that shows a widget instead of a text: the content is placed in the contents
// box of the style sheet's box model (inside border and padding) and the button is as large as
// the style makes a button around it. The content takes no pointer input, so the button gets
// every press; it is drawn in the button's foreground, which the style sheet hands down.
class OrvContentButton : public QPushButton {
    Q_OBJECT

public:
    explicit OrvContentButton(QWidget* content = nullptr, QWidget* parent = nullptr);

    QWidget* content() const { return m_content.data(); }
    // Takes content over; the previous content is deleted.
    void setContent(QWidget* content);

    // Where the content sits in its box: centred by default; 0 fills the box.
    void setContentAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeContent();
    QSize boxAround(QSize content) const;

    QPointer<QWidget> m_content;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

} // namespace tallyscope
