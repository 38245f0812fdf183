#pragma once

#include <QFrame>

namespace tallyscope {

class OrvText;

// The window a tooltip shows: its text on the popover colours. It takes no input and no focus.
class OrvTooltipPopup : public QFrame {
    Q_OBJECT

public:
    explicit OrvTooltipPopup(QWidget* parent);

    OrvText* label() const { return m_label; }

    // Places the pop-up with its bottom centre at anchor's top centre, kept on anchor's screen
    // (below anchor when there is no room above), and shows it.
    void showAbove(QWidget* anchor);

private:
    OrvText* m_label;
};

} // namespace tallyscope
