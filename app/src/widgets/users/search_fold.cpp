/*
 * Folds text for matching: NFKD parts letters from their accents, all three mark categories are
 * dropped, then the rest is case-folded; searchQuery first trims and collapses white space, e.g. "
 * Zoë   Li " gives "zoe li".
 */
#include "widgets/users/search_fold.h"

namespace tallyscope {

QString searchFold(QStringView text) {
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
            category != QChar::Mark_Enclosing) {
            bare.append(c);
        }
    }
    return bare.toCaseFolded();
}

QString searchQuery(QStringView query) {
    return searchFold(query.toString().simplified());
}

} // namespace tallyscope
