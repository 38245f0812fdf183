#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>

#include <memory>

namespace tallyscope {

// Texts of the toolkit's own components as the frame supplies them. The toolkit's own texts come
// first; this set only stands in for a language the toolkit does not serve.
class OrvKitLocalizations {
public:
    virtual ~OrvKitLocalizations() = default;

    virtual QString localeName() const = 0;

    virtual QString okButtonLabel() const = 0;
    virtual QString cancelButtonLabel() const = 0;
    virtual QString closeButtonLabel() const = 0;
    virtual QString backButtonTooltip() const = 0;
    virtual QString copyButtonLabel() const = 0;
    virtual QString cutButtonLabel() const = 0;
    virtual QString pasteButtonLabel() const = 0;
    virtual QString selectAllButtonLabel() const = 0;
    virtual QString searchFieldLabel() const = 0;
    virtual QString licensesPageTitle() const = 0;

    // The set loaded above context; throws std::logic_error when none has been loaded there.
    static const OrvKitLocalizations& of(const QWidget* context);
};

// English for language "en", Dutch for "nl"; any other language throws UnsupportedLocaleError.
std::shared_ptr<const OrvKitLocalizations> lookupOrvKitLocalizations(const QLocale& locale);

} // namespace tallyscope
