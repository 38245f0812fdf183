#include "widgets/text_style.h"

#include <QLabel>

namespace tallyscope {

QLabel* styledLabel(OrvTypography::Style style) {
    auto* label = new QLabel;
    // Names and figures come from the data and must never be read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setProperty("orvTextStyle", OrvTypography::styleName(style));
    return label;
}

} // namespace tallyscope
