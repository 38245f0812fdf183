#include "frame/root/orv_root_binding.h"

#include "frame/models/orv_dark_mode_model.h"
#include "frame/models/orv_locale_model.h"
#include "frame/schemes/orv_customer_scheme.h"
#include "frame/themes/orv_color_schemes.h"
#include "frame/themes/orv_theme.h"
#include "state/orv_provider.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>

#include <utility>

namespace tallyscope {

Q_LOGGING_CATEGORY(lcOrvRootBinding, "OrvRootBinding")

namespace {

// Qt answers a change of translators with a LanguageChange for every window, which reaches
// every widget in it: through the window's QWindow, or, for a window that has none yet, posted
// to the window widget itself, where it merges with one already posted there. The holder's own
// event would be a second one for the subtree, unless it is that merged one.
void dropSecondLanguageChange(QWidget* holderScope) {
    if (holderScope == nullptr) {
        return;
    }
    const bool merged = holderScope->isWindow() && holderScope->windowHandle() == nullptr;
    if (!merged) {
        QCoreApplication::removePostedEvents(holderScope, QEvent::LanguageChange);
    }
}

} // namespace

OrvRootBinding::OrvRootBinding(QWidget* scope)
    : QObject(scope)
    , m_scope(scope) {}

OrvRootBinding::~OrvRootBinding() {
    if (m_qtTranslator) {
        QCoreApplication::removeTranslator(m_qtTranslator.get());
    }
}

void OrvRootBinding::applyTheme(const OrvDarkModeModel& darkMode,
                                const OrvCustomerScheme& customerScheme) {
    if (!m_scope) {
        return;
    }
    OrvTheme::apply(m_scope,
                    customerScheme.themeData(OrvColorSchemes::schemeTolvane(darkMode.mode())));
}

void OrvRootBinding::applyLocale(const OrvLocaleModel& localeModel,
                                 OrvLocalizations::Delegates delegates) {
    if (!m_scope) {
        return;
    }
    const QLocale locale = localeModel.localeObject();
    OrvLocalizations& texts = OrvProvider<OrvLocalizations>::servingAt(m_scope);
    const bool textsChanged = texts.load(locale, std::move(delegates));
    m_scope->setLocale(locale);
    if (useQtTranslations(locale) && textsChanged) {
        dropSecondLanguageChange(texts.scope());
    }
}

bool OrvRootBinding::useQtTranslations(const QLocale& locale) {
    if (locale.name() == m_qtLocaleName) {
        return false;
    }
    m_qtLocaleName = locale.name();
    auto next = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!next->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        qCCritical(lcOrvRootBinding).noquote()
            << "Qt's own texts for" << locale.name() << "are not in" << folder
            << "- Qt's widgets keep their built-in English texts";
        next.reset();
    }
    // Qt announces a change only when a translator leaves or a non-empty one arrives.
    bool announced = false;
    if (m_qtTranslator) {
        announced = QCoreApplication::removeTranslator(m_qtTranslator.get());
    }
    m_qtTranslator = std::move(next);
    if (m_qtTranslator) {
        announced = QCoreApplication::installTranslator(m_qtTranslator.get()) || announced;
    }
    return announced;
}

} // namespace tallyscope
