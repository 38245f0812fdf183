#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>

#include <memory>

namespace tallyscope {

// The texts of the frame's own components and pages, one implementation per language.
class OrvUiText {
public:
    virtual ~OrvUiText() = default;

    // The language code these texts are in: "en" or "nl".
    virtual QString localeName() const = 0;

    virtual QString about() const = 0;
    virtual QString aboutApplication(const QString& applicationName) const = 0;
    virtual QString licenses() const = 0;
    virtual QString version() const = 0;
    virtual QString back() const = 0;
    virtual QString close() const = 0;

    // The set loaded for the current language above context; throws std::logic_error when none
    // has been loaded there.
    static const OrvUiText& of(const QWidget* context);
};

// English for language "en", Dutch for "nl" (the country is not consulted); any other language
// throws UnsupportedLocaleError.
std::shared_ptr<const OrvUiText> lookupOrvUiText(const QLocale& locale);

} // namespace tallyscope
