#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace tallyscope {

// The legend of the operating-system chart: one line per OS, a 10 × 10 square in its colour,
// a gap of 4 and the name in the small text style, each line with 2 above and below. Painted,
// so a new set of OSes changes no widgets.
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont textFont() const;
    int lineHeight() const;

    QList<Entry> m_entries;
};

} // namespace tallyscope
