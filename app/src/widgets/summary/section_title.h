#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace tallyscope {

// The heading above a chart card: the title in the heading-4 style with 8 of space below.
class SectionTitle : public QWidget {
    Q_OBJECT

public:
    explicit SectionTitle(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;

private:
    QLabel* m_title;
};

} // namespace tallyscope
