#pragma once

#include <QWidget>

namespace tallyscope {

// An empty component of no size: what a branch shows when it has nothing to show.
class OrvNothing : public QWidget {
    Q_OBJECT

public:
    explicit OrvNothing(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }
};

} // namespace tallyscope
