#pragma once

#include <QFrame>

namespace tallyscope {

// A horizontal line one pixel high across its parent, in the scheme's border colour (the style
// sheet's "scaffold" section).
class Divider : public QFrame {
    Q_OBJECT

public:
    explicit Divider(QWidget* parent = nullptr);
};

} // namespace tallyscope
