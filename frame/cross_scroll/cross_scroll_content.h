#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace tallyscope {

// The widget a CrossScroll's view scrolls: it holds the user's content inside the designs'
// padding. Along an axis that scrolls it asks for the content's minimum size (the view makes it
// at least as large as the viewport); along one that does not, it asks for nothing, so the view
// keeps it exactly as wide as the viewport and the content wraps or shrinks instead.
class CrossScrollContent : public QWidget {
    Q_OBJECT

public:
    explicit CrossScrollContent(bool horizontalScroll, QWidget* parent = nullptr);

    QWidget* child() const { return m_child.data(); }
    // Takes child. Give it only once this content is the view's widget: QScrollArea::setWidget
    // shows, and so polishes, the widget it is given at once, and components below must not
    // enter the tree before the tree is whole. Nothing here asks the child for its size before
    // the view lays it out, since that polishes it too.
    void setChild(QWidget* child);
    void setHorizontalScroll(bool horizontalScroll);
    void setPadding(const QMargins& padding);
    QMargins padding() const { return m_padding; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize childMinimum() const;
    void placeChild();

    QPointer<QWidget> m_child;
    bool m_horizontalScroll;
    QMargins m_padding;
};

} // namespace tallyscope
