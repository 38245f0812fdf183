#pragma once

#include <QString>
#include <QWidget>

namespace tallyscope {

// The operating-system chart for a single OS: a 150 × 150 box with a 120-wide ring in the first
// palette colour, and the share and the OS name centred on it in the small text style.
class OsRing : public QWidget {
    Q_OBJECT

public:
    explicit OsRing(QWidget* parent = nullptr);

    void setValues(const QString& percent, const QString& name);
    QString percent() const { return m_percent; }
    QString name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_percent;
    QString m_name;
};

} // namespace tallyscope
