#pragma once

#include "frame/l10n/orv_localizations.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class QTranslator;

namespace tallyscope {

Q_DECLARE_LOGGING_CATEGORY(lcOrvRootBinding)

class OrvCustomerScheme;
class OrvDarkModeModel;
class OrvLocaleModel;

// Applies the frame's long-lived models to the subtree of an application root: the light or dark
// theme and the language. The root frame calls it whenever its consumer over those models
// builds; neither a theme nor a language change rebuilds the tree. A provided OrvThemeHolder and
// a provided OrvLocalizations must serve the scope (at it or above it).
class OrvRootBinding : public QObject {
    Q_OBJECT

public:
    // Lives as long as scope, whose child it becomes.
    explicit OrvRootBinding(QWidget* scope);
    // Takes Qt's own translations out again.
    ~OrvRootBinding() override;

    QWidget* scope() const { return m_scope.data(); }

    // The Tolvane light scheme in light mode, the dark one otherwise, with the customer scheme's
    // scaling and type scale, through OrvTheme::apply: palette and style sheet on the scope.
    void applyTheme(const OrvDarkModeModel& darkMode, const OrvCustomerScheme& customerScheme);

    // The model's locale: the text sets through the delegates in order (for each kind of set the
    // first that supports the locale), the locale for the scope's widgets, and qtbase's
    // translations for it so that Qt's own widget texts follow. Every widget below the scope
    // then gets one QEvent::LanguageChange; nothing at all when the locale is the applied one.
    // A failing text set load propagates and changes nothing else.
    void applyLocale(const OrvLocaleModel& localeModel, OrvLocalizations::Delegates delegates);

private:
    // Whether Qt announced a change of its translations to every window.
    bool useQtTranslations(const QLocale& locale);

    QPointer<QWidget> m_scope;
    std::unique_ptr<QTranslator> m_qtTranslator;
    QString m_qtLocaleName;
};

} // namespace tallyscope
