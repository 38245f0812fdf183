#pragma once

#include <QWidget>

#include <optional>

namespace tallyscope {

// The marker a dimming OrvDisabled puts around its child: it carries the opacity used and draws
// the child at it. OrvDisabled controls below a marker with an opacity do not dim again.
class OrvInheritedOpacity : public QWidget {
    Q_OBJECT

public:
    explicit OrvInheritedOpacity(QWidget* child, QWidget* parent = nullptr);

    // The opacity the child is drawn at; nothing while this marker does not dim.
    std::optional<double> opacity() const { return m_opacity; }
    void setOpacity(std::optional<double> opacity);

    QWidget* child() const { return m_child; }

    // The nearest marker strictly above context that dims, if any.
    static const OrvInheritedOpacity* nearest(const QWidget* context);

private:
    QWidget* m_child;
    std::optional<double> m_opacity;
};

} // namespace tallyscope
