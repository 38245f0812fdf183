/*
 * Switches between light and dark. Each switch stores the mode's name under "theme.mode" without
 * waiting for the store and notifies listeners. load reads the stored name and reaches that mode
 * by calling toggleMode once, so loading notifies and stores the name again.
 */
#include "frame/models/orv_dark_mode_model.h"

#include "frame/models/start_unawaited.h"
#include "frame/preferences/orv_preferences.h"

#include <QPointer>

#include <stdexcept>

namespace tallyscope {

Q_LOGGING_CATEGORY(lcOrvDarkModeModel, "OrvDarkModeModel")

namespace {

const QString themeModeKey = QStringLiteral("theme.mode");

} // namespace

void OrvDarkModeModel::toggleMode() {
    // Every mode other than light becomes light.
    m_mode = m_mode == OrvThemeMode::light ? OrvThemeMode::dark : OrvThemeMode::light;
    startUnawaited(OrvPreferences::set(themeModeKey, themeModeName(m_mode)), lcOrvDarkModeModel(),
                   QStringLiteral("Storing the theme mode"));
    notifyListeners();
}

QCoro::Task<> OrvDarkModeModel::load() {
    // The model may be gone when the store answers.
    const QPointer<OrvDarkModeModel> self(this);
    QCoro::Task<std::optional<QString>> reading = OrvPreferences::getString(themeModeKey);
    const std::optional<QString> stored = co_await reading;
    // Nothing changes when the model was deleted or disposed while waiting, or when nothing is
    // stored.
    if (!self || isDisposed() || !stored) {
        co_return;
    }
    const std::optional<OrvThemeMode> mode = themeModeFromName(*stored);
    if (!mode) {
        throw std::invalid_argument(QStringLiteral("\"%1\" holds \"%2\", which names no theme mode")
                                        .arg(themeModeKey, *stored)
                                        .toStdString());
    }
    // Example: the store holds dark while the current mode is light. toggleMode switches to dark,
    // writes the dark name back to the store and notifies.
    if (*mode != m_mode) {
        toggleMode();
    }
}

} // namespace tallyscope
