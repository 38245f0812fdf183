/*
 * Holds the customer theme and notifies only when setTheme changes it.
 */
#include "frame/models/orv_customer_theme_model.h"

namespace tallyscope {

void OrvCustomerThemeModel::setTheme(OrvCustomerTheme theme) {
    if (theme == m_theme) {
        return;
    }
    m_theme = theme;
    notifyListeners();
}

} // namespace tallyscope
