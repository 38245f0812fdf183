#pragma once

#include "data/aggregates/day_range.h"

#include <QFrame>

class QCalendarWidget;
class QLabel;

namespace tallyscope {

class OrvButton;

// The custom range pop-up of the range picker: a "From" and a "To" calendar side by side (first
// and last day, both included) with Cancel and OK. The last day can never lie before the first:
// picking a later first day moves it along. Like a select's pop-up it is a window whose parent
// stays the picker, with the application's look even when opened from the app bar; Escape or a
// click outside closes it without a choice.
class RangePopup : public QFrame {
    Q_OBJECT

public:
    RangePopup(DayRange initial, QWidget* picker);

    // Shows the pop-up under anchor, kept on its screen, with the first calendar focused.
    void showBelow(QWidget* anchor);

    QCalendarWidget* fromCalendar() const { return m_from; }
    QCalendarWidget* toCalendar() const { return m_to; }
    OrvButton* okButton() const { return m_ok; }
    OrvButton* cancelButton() const { return m_cancel; }
    // The days the calendars show now.
    DayRange days() const;

Q_SIGNALS:
    // OK was pressed on these days; the pop-up has closed.
    void chosen(tallyscope::DayRange days);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refreshTexts();
    void accept();

    QCalendarWidget* m_from;
    QCalendarWidget* m_to;
    QLabel* m_fromLabel;
    QLabel* m_toLabel;
    OrvButton* m_cancel;
    OrvButton* m_ok;
    QLabel* m_okText;
    QLabel* m_cancelText;
};

} // namespace tallyscope
