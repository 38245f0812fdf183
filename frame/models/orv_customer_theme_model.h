#pragma once

#include "frame/themes/orv_customer_theme.h"
#include "state/orv_change_notifier.h"

namespace tallyscope {

// Which customer theme applies. Given at creation; the program does not change it while it runs.
class OrvCustomerThemeModel : public OrvChangeNotifier {
    Q_OBJECT

public:
    explicit OrvCustomerThemeModel(OrvCustomerTheme theme)
        : m_theme(theme) {}

    OrvCustomerTheme theme() const { return m_theme; }
    // Notifies when the theme differs from the current one.
    void setTheme(OrvCustomerTheme theme);

private:
    OrvCustomerTheme m_theme;
};

} // namespace tallyscope
