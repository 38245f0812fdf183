#pragma once

#include "frame/themes/orv_theme_mode.h"
#include "state/orv_change_notifier.h"

#include <QCoro/QCoroTask>
#include <QLoggingCategory>

namespace tallyscope {

Q_DECLARE_LOGGING_CATEGORY(lcOrvDarkModeModel)

// Light or dark: the brightness the root frame applies. Persisted under "theme.mode".
class OrvDarkModeModel : public OrvChangeNotifier {
    Q_OBJECT

public:
    OrvThemeMode mode() const { return m_mode; }

    // Light becomes dark, anything else light; the new mode's name is stored (not awaited; a
    // failed write is only logged) and the listeners are notified.
    void toggleMode();

    // Reads the stored mode and toggles once when it differs from the current one. Fails with
    // std::invalid_argument when the stored text names no mode, and with the store's failure;
    // the mode then stays as it was.
    QCoro::Task<> load();

private:
    OrvThemeMode m_mode = OrvThemeMode::light;
};

} // namespace tallyscope
