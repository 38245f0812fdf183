#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace tallyscope {

// The legend of the operating-system chart: one line per OS, a 10 × 10 square in its colour,
// a gap of 4 and the name in the small text style, each line with 2 above and below. Painted,
// so a new set of OSes changes no widgets.
//
// A clickable legend's entries act as buttons: a click, or Space on the entry that has the
// focus, emits entryClicked with the entry's index; Enter on it emits entryActivated, as Enter
// opens a figure's runs elsewhere on the dashboard. Tab and Shift+Tab step through the entries
// one by one before leaving the legend, and the entry with the focus is ringed.
class OsLegend : public QWidget {
    Q_OBJECT

public:
    struct Entry {
        QString name;
        QColor color;
        bool operator==(const Entry&) const = default;
    };

    explicit OsLegend(QWidget* parent = nullptr);

    void setEntries(QList<Entry> entries);
    const QList<Entry>& entries() const { return m_entries; }

    // Not clickable (the default): the entries are no buttons and the legend takes no focus.
    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }
    // The entry with the keyboard focus, -1 for none.
    int focusedEntry() const { return m_focused; }
    // The entry under point, -1 for none.
    int entryAt(QPoint point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void entryClicked(int index);
    void entryActivated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QFont textFont() const;
    int lineHeight() const;
    int firstLineTop() const;
    void setFocusedEntry(int index);
    void click(int index);

    QList<Entry> m_entries;
    bool m_clickable = false;
    int m_focused = -1;
};

} // namespace tallyscope
