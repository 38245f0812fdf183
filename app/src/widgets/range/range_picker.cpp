/*
 * Drives the date range select. refresh rebuilds the list from the fixed preset order plus the
 * custom entry, and sets the shown value from the held selection, which setSelection stores and
 * shows once the picker is mounted. Choosing a preset emits rangeChosen with a copy; choosing the
 * custom entry opens a RangePopup on the held days after a zero delay, and the days it returns are
 * emitted as a custom selection. The picker never changes its own selection; a receiver calls
 * setSelection.
 */
#include "widgets/range/range_picker.h"

#include "frame/components/display/orv_text.h"
#include "frame/components/form/orv_select.h"
#include "frame/components/form/orv_select_field.h"
#include "l10n/fixed_texts.h"
#include "l10n/orv_tallyscope_text.h"
#include "widgets/range/range_popup.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcRangePicker, "RangePicker")

constexpr std::array listedPresets{
    RangePreset::allTime,    RangePreset::last7Days, RangePreset::last30Days,
    RangePreset::last90Days, RangePreset::thisMonth, RangePreset::lastMonth,
    RangePreset::thisYear,   RangePreset::lastYear,  RangePreset::last12Months,
};

} // namespace

RangePicker::RangePicker(QWidget* parent)
    : OrvComponent(parent)
    , m_select(new OrvSelect<Choice>({
          .valueBuilder = [](QWidget*, const Choice& value) -> QWidget* {
              // The shown value is the choice's text alone.
              return new OrvText(value.text);
          },
          .itemBuilder =
              [](const Choice& entry) {
                  // nowrap keeps each list entry on one line.
                  return new OrvSelectItemButton<Choice>(entry, OrvText::nowrap(entry.text));
              },
      })) {
    m_select->setObjectName(QStringLiteral("rangePicker"));
    m_select->setOnChanged([this](std::optional<Choice> chosen) {
        // An empty choice is ignored.
        if (chosen) {
            choose(*chosen);
        }
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_select);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RangePicker::setSelection(const RangeSelection& selection, DayRange shownDays) {
    m_selection = selection;
    m_shownDays = shownDays;
    // Before mounting only the values are stored; initState shows them.
    if (isMounted()) {
        refresh();
    }
}

void RangePicker::initState() {
    refresh();
}

void RangePicker::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && isMounted()) {
        refresh();
    }
    OrvComponent::changeEvent(event);
}

void RangePicker::refresh() {
    // Runs from event handlers too, where an exception must not escape.
    try {
        const OrvTallyscopeText& texts = OrvTallyscopeText::of(this);
        QList<Choice> items;
        for (const RangePreset preset : listedPresets) {
            // Preset entries carry no days; only the custom entry asks for them.
            items.append({{preset, std::nullopt}, false, texts.rangeName(preset)});
        }
        items.append({{RangePreset::custom, std::nullopt}, true, texts.customRange()});
        m_select->setItems(std::move(items));
        QString shown;
        // A custom preset without days falls back to the preset's name.
        if (m_selection.preset == RangePreset::custom && m_selection.custom) {
            // Both days are formatted in the widget's locale and joined by the fixed separator.
            shown = shortDate(locale(), m_selection.custom->first) + fixedText::dateRangeSeparator +
                    shortDate(locale(), m_selection.custom->last);
        } else {
            shown = texts.rangeName(m_selection.preset);
        }
        // The shown value never has asksForDays set, even for a custom range, so it does not stand
        // for the "Custom range…" entry.
        m_select->setValue(Choice{m_selection, false, shown});
        // Screen readers hear the same text that is shown.
        m_select->field()->setAccessibleName(shown);
    } catch (const std::exception& e) {
        qCCritical(lcRangePicker).noquote() << "Reading the range texts failed:" << e.what();
    }
}

void RangePicker::choose(const Choice& choice) {
    if (choice.asksForDays) {
        // After the select's pop-up has closed and handed back the focus.
        QTimer::singleShot(0, this, [this] { openCustomRange(); });
        return;
    }
    // A receiver gives the picker a new selection; the signal carries a copy.
    const RangeSelection chosen = choice.selection;
    Q_EMIT rangeChosen(chosen);
}

void RangePicker::openCustomRange() {
    // Only one pop-up at a time; the QPointer turns null once the pop-up, which deletes itself on
    // close, is gone.
    if (m_popup) {
        return;
    }
    auto* popup = new RangePopup(m_shownDays, this);
    m_popup = popup;
    connect(popup, &RangePopup::chosen, this,
            [this](DayRange days) { Q_EMIT rangeChosen(RangeSelection::customDays(days)); });
    popup->showBelow(m_select);
}

} // namespace tallyscope
