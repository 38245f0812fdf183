/*
 * Defines the base class's English texts for four messages, its static of() look-up, and the
 * locale look-up. lookupOrvTallyscopeText takes the language part of a locale name, replaces
 * deprecated codes, and returns a new shared English or Dutch set on each call; any other language
 * throws.
 */
#include "l10n/orv_tallyscope_text.h"

#include "frame/l10n/orv_localizations.h"
#include "frame/l10n/unsupported_locale_error.h"
#include "l10n/orv_tallyscope_text_en.h"
#include "l10n/orv_tallyscope_text_nl.h"

#include <QHash>
#include <QStringList>

#include <stdexcept>

namespace tallyscope {

namespace {

// Maps only the eight listed deprecated codes: "iw" becomes "he", "no" becomes "nb", and any other
// code, such as "de", comes back unchanged.
QString currentLanguageCode(const QString& language) {
    static const QHash<QString, QString> replacements{
        {QStringLiteral("in"), QStringLiteral("id")},  {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")},  {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},  {QStringLiteral("no"), QStringLiteral("nb")},
        {QStringLiteral("tl"), QStringLiteral("fil")}, {QStringLiteral("sh"), QStringLiteral("sr")},
    };
    return replacements.value(language, language);
}

} // namespace

// Plain digits with no grouping. For example, years {2024, 2025} and count 1200 give "Reloaded
// years: 2024, 2025 (1200 records)".
QString OrvTallyscopeText::reloadedYears(const QList<int>& years, qint64 count) const {
    QStringList names;
    for (const int year : years) {
        names << QString::number(year);
    }
    return QStringLiteral("Reloaded years: ") + names.join(QStringLiteral(", ")) +
           QStringLiteral(" (") + QString::number(count) + QStringLiteral(" records)");
}

QString OrvTallyscopeText::failedToReloadData(const QString& error) const {
    return QStringLiteral("Failed to reload data: ") + error;
}

QString OrvTallyscopeText::failedToClearCache(const QString& error) const {
    return QStringLiteral("Failed to clear cache: ") + error;
}

QString OrvTallyscopeText::failedToCountFigures(const QString& error) const {
    return QStringLiteral("Failed to count the figures: ") + error;
}

// Returns a reference to the set the localizations hold. With no set loaded above context, it
// throws std::logic_error instead of returning null.
const OrvTallyscopeText& OrvTallyscopeText::of(const QWidget* context) {
    if (const auto* texts = OrvLocalizations::lookup<OrvTallyscopeText>(context)) {
        return *texts;
    }
    throw std::logic_error("No OrvTallyscopeText has been loaded above this component.");
}

std::shared_ptr<const OrvTallyscopeText> lookupOrvTallyscopeText(const QString& localeName) {
    // The earlier of "_" and "-" ends the language part. "en_US" splits at 2; "zh-Hant_TW" also
    // splits at 2, because the hyphen comes first; "nl" has neither, so split stays -1.
    qsizetype split = localeName.indexOf(u'_');
    if (const qsizetype hyphen = localeName.indexOf(u'-');
        split < 0 || (hyphen >= 0 && hyphen < split)) {
        split = hyphen;
    }
    // left(-1) returns the whole string, so a name without a separator is taken whole as the
    // language.
    const QString language = currentLanguageCode(localeName.left(split));
    if (language == u"en") {
        return std::make_shared<const OrvTallyscopeTextEn>();
    }
    if (language == u"nl") {
        return std::make_shared<const OrvTallyscopeTextNl>();
    }
    // mid(split) keeps the separator, so "iw_IL" is reported as "he_IL".
    const QString rest = split < 0 ? QString() : localeName.mid(split);
    throw UnsupportedLocaleError(QStringLiteral("OrvTallyscopeText"), language + rest);
}

// QLocale::name() is in the "language_territory" form, such as "nl_NL", and is matched by the
// string overload.
std::shared_ptr<const OrvTallyscopeText> lookupOrvTallyscopeText(const QLocale& locale) {
    return lookupOrvTallyscopeText(locale.name());
}

} // namespace tallyscope
