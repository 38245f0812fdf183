#pragma once

#include "data/aggregates/range_selection.h"
#include "state/orv_component.h"
#include "widgets/range/range_popup.h"

#include <QPointer>
#include <QString>

namespace tallyscope {

template <class T>
class OrvSelect;

// The date range control of the app bar: a select showing the range in view ("All time", "Last
// 30 days", or a custom range's first and last day in the locale's short date format), whose
// list offers the presets and "Custom range…". That entry opens a RangePopup on the days in
// view. A choice is reported by rangeChosen; the picker shows the selection it is given and
// chooses none itself.
class RangePicker : public OrvComponent {
    Q_OBJECT

public:
    // An entry of the list, or the value shown: what it stands for and its text.
    struct Choice {
        RangeSelection selection;
        // The "Custom range…" entry, which asks for the days.
        bool asksForDays = false;
        QString text;
        friend bool operator==(const Choice&, const Choice&) = default;
    };
    explicit RangePicker(QWidget* parent = nullptr);

    // The selection shown, and the days the custom-range pop-up starts on.
    void setSelection(const RangeSelection& selection, DayRange shownDays);

    const RangeSelection& selection() const { return m_selection; }
    OrvSelect<Choice>* select() const { return m_select; }
    // The custom-range pop-up while it is open.
    RangePopup* popup() const { return m_popup.data(); }
    void openCustomRange();

Q_SIGNALS:
    // The user chose a preset, or the days of a custom range.
    void rangeChosen(const tallyscope::RangeSelection& range);

protected:
    void initState() override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void choose(const Choice& choice);

    OrvSelect<Choice>* m_select;
    RangeSelection m_selection;
    DayRange m_shownDays{0, 0};
    QPointer<RangePopup> m_popup;
};

} // namespace tallyscope
