#include "frame/models/orv_customer_theme_model.h"

namespace tallyscope {

void OrvCustomerThemeModel::setTheme(OrvCustomerTheme theme) {
    if (theme == _theme) {
        return;
    }
    _theme = theme;
    notifyListeners();
}

} // namespace tallyscope
