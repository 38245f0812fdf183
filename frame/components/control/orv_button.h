#pragma once

#include "frame/components/control/orv_button_control.h"
#include "frame/components/control/orv_button_mode.h"
#include "frame/components/display/orv_icons.h"
#include "state/orv_component.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace tallyscope {

class OrvColorScheme;
class OrvCustomerScheme;
class OrvDisabled;

// A button of the frame, chosen by a mode (OrvButtonMode): the toolkit's kinds of button, or a
// custom style filled with a status colour of the customer scheme or the given colour, 80 %
// opaque while hovered. It has the hand cursor. Disabled, it is dimmed by its OrvDisabled and
// takes no press; its press action is never called then.
class OrvButton : public OrvComponent {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    struct Settings {
        OrvButtonMode mode = OrvButtonMode::primary;
        std::optional<QColor> color = std::nullopt;
        Action onPressed = {};
        bool disabled = false;
    };

    OrvButton(QWidget* child, Settings settings, QWidget* parent = nullptr);

    // Mode icon with an OrvIcon of the icon.
    static OrvButton* icon(OrvIcons icon, Action action, bool disabled = false,
                           QWidget* parent = nullptr);
    // Mode filled with an OrvText of the text.
    static OrvButton* filled(const QString& text, Action action, QWidget* parent = nullptr);

    // The style sheet kind of a mode ("primary", "outline", …, "custom" for the custom styles).
    static QString kindOf(OrvButtonMode mode, bool hasColor);
    static bool isCircle(OrvButtonMode mode);
    // The fill of a custom style: its colour, and that colour at 80 % while hovered; nothing for
    // the modes the style sheet draws.
    static std::optional<OrvButtonControl::Fill> customFill(OrvButtonMode mode,
                                                            std::optional<QColor> color,
                                                            const OrvColorScheme& scheme,
                                                            const OrvCustomerScheme& customer);

    const Settings& settings() const { return m_settings; }
    OrvButtonMode mode() const { return m_settings.mode; }
    void setMode(OrvButtonMode mode);
    void setColor(std::optional<QColor> color);
    void setOnPressed(Action action);
    bool isDisabled() const { return m_settings.disabled; }
    // Hides QWidget::setDisabled, which would not dim.
    void setDisabled(bool disabled);

    QWidget* child() const { return m_control->content(); }
    OrvButtonControl* control() const { return m_control; }
    OrvDisabled* disabledArea() const { return m_disabled; }

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    void applyKind();
    void refreshFill();
    void press();

    Settings m_settings;
    OrvButtonControl* m_control;
    OrvDisabled* m_disabled;
};

} // namespace tallyscope
