#pragma once

#include "frame/components/control/orv_content_button.h"

#include <QColor>

#include <optional>

namespace tallyscope {

// The push button inside an OrvButton. The style sheet draws the toolkit kinds from its
// properties; a custom kind's fill (a status colour, the caller's colour) is painted here, below
// what the style sheet draws (border and focus ring).
class OrvButtonControl : public OrvContentButton {
    Q_OBJECT

public:
    using OrvContentButton::OrvContentButton;

    // The fill while the pointer is away and while it is over the button; nothing leaves the
    // background to the style sheet.
    struct Fill {
        QColor normal;
        QColor hovered;

        bool operator==(const Fill&) const = default;
    };

    std::optional<Fill> customFill() const { return m_fill; }
    void setCustomFill(std::optional<Fill> fill);

    bool isCircle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Fill> m_fill;
};

} // namespace tallyscope
