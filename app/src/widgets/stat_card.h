#pragma once

#include "frame/components/display/orv_card.h"

#include <QString>

class QLabel;

namespace tallyscope {

// One headline figure of the summary: the value, already formatted, in the heading-4 style
// above its label in the small style, 5 apart, centred on a card of natural size.
class StatCard : public OrvCard {
    Q_OBJECT

public:
    explicit StatCard(QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setValue(const QString& value);
    QString label() const;
    QString value() const;

private:
    QLabel* m_value;
    QLabel* m_label;
};

} // namespace tallyscope
