#pragma once

#include "state/orv_component.h"

class QVBoxLayout;

namespace tallyscope {

class CountTableModel;
class CountTableView;
class OrvButton;
class OrvCard;

// A card of a fixed height holding one chart, with a small "Table" toggle in its top-right
// corner that switches between the chart and a table of the same rows: the table view reads
// the very model the chart draws from, so both always show the same figures.
//
// The chart, the table and the toggle are made once; switching only changes the page shown,
// so the chart keeps its animation state and the table its sort order and selection.
class ChartCard : public OrvComponent {
    Q_OBJECT

public:
    // model belongs to chart, which the card takes over.
    ChartCard(QWidget* chart, CountTableModel* model, int height, QWidget* parent = nullptr);

    OrvCard* card() const { return m_card; }
    QWidget* chart() const { return m_chart; }
    CountTableView* tableView() const { return m_table; }
    OrvButton* tableToggle() const { return m_toggle; }

    bool showsTable() const { return m_showsTable; }
    void setShowsTable(bool showsTable);

protected:
    void initState() override;
    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    void refreshTexts();
    void refreshTableRoom();

    OrvCard* m_card;
    QWidget* m_chart;
    CountTableView* m_table;
    QWidget* m_tablePage;
    QVBoxLayout* m_tableLayout;
    OrvButton* m_toggle;
    bool m_showsTable = false;
};

} // namespace tallyscope
