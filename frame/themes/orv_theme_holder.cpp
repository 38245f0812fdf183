#include "frame/themes/orv_theme_holder.h"

#include <utility>

namespace tallyscope {

OrvThemeHolder::OrvThemeHolder()
    : OrvThemeHolder(OrvThemeData{}) {}

OrvThemeHolder::OrvThemeHolder(OrvThemeData data) {
    setData(std::move(data));
}

void OrvThemeHolder::setData(OrvThemeData data) {
    if (!data.colorScheme) {
        data.colorScheme = OrvThemeData{}.colorScheme;
    }
    m_data = std::make_shared<const OrvThemeData>(std::move(data));
}

} // namespace tallyscope
