/*
 * Trims the name, turns a known package prefix into a short form, then cuts a label that is still
 * too long from the left.
 */
#include "widgets/charts/shorten_app_label.h"

#include "core/string_extension.h"
#include "l10n/fixed_texts.h"

namespace tallyscope {

QString _shortenAppLabel(QStringView name) {
    QString label = trimAll(name);
    if (label.startsWith(toolkitPackagePrefix)) {
        label.replace(0, toolkitPackagePrefix.size(),
                      toolkitPackagePrefix.first(2).toString() + u'_');
    } else if (label.startsWith(languagePackagePrefix)) {
        label.replace(0, languagePackagePrefix.size(),
                      languagePackagePrefix.first(1).toString() + u'_');
    }
    if (label.size() > maxAppLabelLength) {
        // Example: a 20-character label becomes the ellipsis plus its last 13 characters, 14 in
        // all.
        return fixedText::ellipsis + label.right(maxAppLabelLength - 1);
    }
    return label;
}

} // namespace tallyscope
