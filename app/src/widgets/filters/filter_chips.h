#pragma once

#include "data/aggregates/dimension.h"
#include "state/orv_component.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tallyscope {

class FlowLayout;
class OrvButton;

// The row of active filters under the app bar: one chip per filter ("App: Invoicer ×", "OS:
// Windows ×") that asks to remove it when pressed (by mouse, or Space on the focused chip), then
// "Clear filters", above a divider. Hidden while no filter is set. The row shows the filters it
// is given and removes none itself. The chips are kept: new filters change their texts, and only
// a changed number adds or removes chips.
class FilterChips : public OrvComponent {
    Q_OBJECT

public:
    struct Filter {
        Dimension dimension;
        QString key;
        friend bool operator==(const Filter&, const Filter&) = default;
    };
    static constexpr int spacing = 8;
    static constexpr int insetX = 16;
    static constexpr int insetY = 8;

    explicit FilterChips(QWidget* parent = nullptr);

    // The keys of every filterable dimension, in the order of the dimensions.
    void setFilters(const PerDimension<QStringList>& keys);

    const QList<Filter>& filters() const { return m_filters; }
    // One button a filter, in order.
    const QList<OrvButton*>& chips() const { return m_chips; }
    OrvButton* clearButton() const { return m_clear; }
    // The texts the chips show, in order.
    QStringList chipTexts() const;

Q_SIGNALS:
    // A chip was pressed: the filter on key of dimension is to go.
    void filterRemoved(tallyscope::Dimension dimension, const QString& key);
    // "Clear filters" was pressed.
    void clearRequested();

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    OrvButton* makeChip(int index);
    void refreshTexts();
    void remove(int index);

    FlowLayout* m_flow;
    OrvButton* m_clear;
    QList<OrvButton*> m_chips;
    QList<Filter> m_filters;
};

} // namespace tallyscope
