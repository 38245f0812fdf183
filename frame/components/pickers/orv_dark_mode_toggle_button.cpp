/*
 * Builds the dark mode toggle as a consumer of OrvDarkModeModel. The first callback makes the icon
 * button, the second sets its icon from the model's mode, and button() reaches the button through
 * the consumer that setView installed.
 */
#include "frame/components/pickers/orv_dark_mode_toggle_button.h"

#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_icon.h"
#include "frame/models/orv_dark_mode_model.h"
#include "state/orv_consumer.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tallyscope {

OrvDarkModeToggleButton::OrvDarkModeToggleButton(QWidget* parent)
    : OrvComponent(parent) {
    auto* consumer = new OrvConsumer<OrvDarkModeModel>(
        [](QWidget* context) {
            // The model is looked up at press time: the button outlives no provider.
            const QPointer<QWidget> where(context);
            // The press handler holds the context only weakly, so a press after that widget is
            // gone does nothing instead of looking up a model from a dead widget.
            return OrvButton::icon(OrvIcons::darkMode, [where] {
                if (where) {
                    of<OrvDarkModeModel>(where).toggleMode();
                }
            });
        },
        [](OrvButton& button, OrvDarkModeModel& model) {
            // The cast relies on the button's child being the OrvIcon that OrvButton::icon made in
            // the builder above.
            auto* icon = static_cast<OrvIcon*>(button.child());
            icon->setIcon(model.mode() == OrvThemeMode::light ? OrvIcons::darkMode
                                                              : OrvIcons::lightMode);
        });
    setView(consumer);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Both casts rely on setView having installed the consumer and on the consumer's view being the
// button its builder returned.
OrvButton* OrvDarkModeToggleButton::button() const {
    const auto* consumer = static_cast<OrvConsumer<OrvDarkModeModel>*>(view());
    return static_cast<OrvButton*>(consumer->view());
}

} // namespace tallyscope
