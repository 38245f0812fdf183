#include "frame/components/pickers/orv_locale_picker.h"

#include "frame/components/display/orv_text.h"
#include "frame/models/i_application.h"
#include "frame/models/orv_locale_model.h"
#include "frame/models/orv_widget_context.h"
#include "frame/models/start_unawaited.h"
#include "state/orv_consumer.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <optional>
#include <stdexcept>

namespace tallyscope {

Q_LOGGING_CATEGORY(lcOrvLocalePicker, "OrvLocalePicker")

namespace {

using LocaleSelect = OrvSelect<OrvLocaleInfo>;
using Picker = OrvConsumer2<OrvLocaleModel, OrvWidgetContext>;

// The entry of the current locale; nothing while the locale is not one of the offered ones
// (before the model has settled it at start).
std::optional<OrvLocaleInfo> currentEntry(const OrvLocaleModel& model) {
    try {
        return model.localeInfo();
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

// The locale model settles its locale from this cookie at start, so a choice outlives the run.
// Without an application service above the picker (a picker shown on its own) there is nowhere
// to keep it.
void remember(QWidget* where, const OrvLocaleInfo& picked) {
    IApplication* application = maybeOf<IApplication>(where);
    if (application == nullptr) {
        return;
    }
    startUnawaited(application->setCookie(OrvLocaleModel::userLocaleKey(), picked.localeName()),
                   lcOrvLocalePicker(),
                   QStringLiteral("Storing the locale \"%1\"").arg(picked.localeName()));
}

void choose(const QPointer<QWidget>& where, const std::optional<OrvLocaleInfo>& chosen) {
    if (!where) {
        return;
    }
    OrvLocaleModel& model = of<OrvLocaleModel>(where);
    if (chosen) {
        model.setLocaleInfo(*chosen);
        remember(where, *chosen);
    } else if (const std::optional<OrvLocaleInfo> current = currentEntry(model)) {
        model.setLocaleInfo(*current);
    }
    // A step of its own, after the pop-up has handed the focus back to the field. The window's
    // own focus widget too: while the window is not active (the pop-up has just closed) the
    // application reports none, yet the field would get the focus back with the activation.
    QTimer::singleShot(0, where, [where] {
        if (QWidget* focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        if (where) {
            if (QWidget* focused = where->window()->focusWidget()) {
                focused->clearFocus();
            }
        }
    });
}

} // namespace

OrvLocalePicker::OrvLocalePicker(QWidget* parent)
    : OrvComponent(parent) {
    auto* picker = new Picker(
        [](QWidget* context) {
            const QPointer<QWidget> where(context);
            return new LocaleSelect({
                .valueBuilder = [](QWidget*, const OrvLocaleInfo& entry) -> QWidget* {
                    return new OrvText(entry.displayName());
                },
                .itemBuilder =
                    [](const OrvLocaleInfo& entry) {
                        return new OrvSelectItemButton<OrvLocaleInfo>(
                            entry, OrvText::nowrap(entry.displayName()));
                    },
                .onChanged =
                    [where](std::optional<OrvLocaleInfo> chosen) { choose(where, chosen); },
            });
        },
        [](LocaleSelect& select, OrvLocaleModel& model, OrvWidgetContext) {
            select.setItems(OrvLocaleModel::locales());
            select.setValue(currentEntry(model));
        });
    setView(picker);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

OrvSelect<OrvLocaleInfo>* OrvLocalePicker::select() const {
    const auto* picker = static_cast<Picker*>(view());
    return static_cast<LocaleSelect*>(picker->view());
}

} // namespace tallyscope
