#pragma once

#include <QWidget>

namespace tallyscope {

// A ring along the inside of its parent's edge in the palette's link colour (the theme's ring
// colour), over the parent's children and transparent to the pointer. It shows where the
// keyboard focus is on a widget whose content covers its own border, such as a scroll view.
// Only focus the keyboard gave shows it: a click or the window's first focus leave it hidden.
class FocusRing : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 2;

    explicit FocusRing(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_byKeyboard = false;
};

} // namespace tallyscope
