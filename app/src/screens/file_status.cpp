/*
 * Formats a year's file name and a loading row's status text from its progress fraction.
 */
#include "screens/file_status.h"

#include "l10n/fixed_texts.h"

#include <cmath>

namespace tallyscope {

QString yearFileLabel(int year) {
    return QStringLiteral("record-%1.tsv").arg(year);
}

QString fileStatusText(double progress) {
    if (progress < 0) {
        return fixedText::fileFailed;
    }
    if (progress >= 1) {
        return fixedText::fileDone;
    }
    // Rounds half up, e.g. 0.375 gives 37.5 + 0.5 = 38, floored to 38.
    const auto percent = static_cast<int>(std::floor(progress * 100 + 0.5));
    return QString::number(percent) + fixedText::percentSuffix;
}

} // namespace tallyscope
