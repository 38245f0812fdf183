#pragma once

#include "frame/components/display/orv_card.h"
#include "widgets/summary/period_change.h"

#include <QString>

#include <optional>

class QLabel;

namespace tallyscope {

// One headline figure of the summary: the value, already formatted, in the heading-4 style
// above its label in the small style, 5 apart, centred on a card of natural size. Beside the
// value it can show the change against the previous period in the small style: up in the
// scheme's success colour, down in its danger colour, otherwise in the text colour.
class StatCard : public OrvCard {
    Q_OBJECT

public:
    explicit StatCard(QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setValue(const QString& value);
    QString label() const;
    QString value() const;

    // Nothing hides the change (and the tooltip that explains it).
    void setChange(std::optional<PeriodChange> change, const QString& toolTip = {});
    const std::optional<PeriodChange>& change() const { return m_change; }
    QLabel* changeLabel() const { return m_changeLabel; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshChangeColor();

    QLabel* m_value;
    QLabel* m_changeLabel;
    QLabel* m_label;
    std::optional<PeriodChange> m_change;
};

} // namespace tallyscope
