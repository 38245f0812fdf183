#pragma once

#include <QLocale>

#include <memory>
#include <typeindex>

namespace tallyscope {

// Loads one kind of text set for a locale. The root frame hands an ordered list of these to an
// OrvLocalizations holder; for each kind of set, the first loader that supports the locale wins.
class OrvLocalizationsDelegate {
public:
    virtual ~OrvLocalizationsDelegate() = default;

    // The kind of text set this loader yields: the abstract set type, e.g. typeid(OrvUiText).
    virtual std::type_index setType() const = 0;

    virtual bool isSupported(const QLocale& locale) const = 0;

    // Completes at once. The result points to an object of exactly setType(); throws
    // UnsupportedLocaleError for a locale this loader does not support.
    virtual std::shared_ptr<const void> load(const QLocale& locale) const = 0;

    // Whether replacing `old` by this loader must load the sets again for an unchanged locale.
    virtual bool shouldReload(const OrvLocalizationsDelegate& old) const = 0;
};

// Whether the locale's language is one the program's text sets are written in: English or Dutch,
// whatever the country.
inline bool isEnglishOrDutch(const QLocale& locale) {
    const QString language = QLocale::languageToCode(locale.language());
    return language == u"en" || language == u"nl";
}

} // namespace tallyscope
