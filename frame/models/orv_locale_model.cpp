/*
 * Keeps the current locale in a process-wide setting that every OrvLocaleModel shares. The setting
 * has a default that, once set, is also QLocale's default, and a system locale that applies until
 * then. initLocale asks the system source and records its answer. ON_LocaleFound then prefers the
 * "userlocale" cookie of the provided IApplication and finally forces an offered locale. setLocale
 * notifies at once and again from the microtask queue after the messages are loaded.
 */
#include "frame/models/orv_locale_model.h"

#include "core/failure_text.h"
#include "core/string_extension.h"
#include "frame/models/i_application.h"
#include "frame/navigation/orv_navigator_key.h"
#include "state/orv_microtask_queue.h"
#include "state/orv_provider.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

#include <chrono>
#include <stdexcept>

namespace tallyscope {

// Its traces are for whoever asks for them (QT_LOGGING_RULES="OrvLocaleModel.info=true"); a normal
// run shows only what went wrong.
Q_LOGGING_CATEGORY(lcOrvLocaleModel, "OrvLocaleModel", QtWarningMsg)

namespace {

// The only offered locales; dutch is also the fallback for every name that is not offered.
const QString dutch = QStringLiteral("nl_NL");
const QString english = QStringLiteral("en_US");

// The process-wide setting: QLocale keeps no "unset" state, so the default is tracked here.
struct LocaleSetting {
    // Unset until setDefaultLocale runs; while it is unset, locale() returns systemLocale.
    std::optional<QString> defaultLocale;
    QString systemLocale = english;
};

LocaleSetting& setting() {
    static LocaleSetting value;
    return value;
}

void setDefaultLocale(const QString& name) {
    setting().defaultLocale = name;
    QLocale::setDefault(QLocale(name));
}

// A system locale moves QLocale's default only while no default has been chosen.
void setSystemLocale(const QString& name) {
    setting().systemLocale = name;
    if (!setting().defaultLocale) {
        QLocale::setDefault(QLocale(name));
    }
}

// The match is exact, so "nl_nl" and "en_GB" are not offered.
bool isOffered(const QString& name) {
    return name == dutch || name == english;
}

QCoro::Task<QString> platformLocaleName() {
    // The platform answers asynchronously.
    QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await pause;
    co_return QLocale::system().name();
}

// Loads the messages of the new locale, then notifies once more from the microtask queue. The
// model may be gone by then; the helper is its member and lives exactly as long.
QCoro::Task<> notifyAfterMessages(QPointer<OrvLocaleModel> model, MessagesHelper* helper) {
    QCoro::Task<> loading = helper->initializeMessages();
    co_await loading;
    if (!model) {
        co_return;
    }
    // The callback is bound to the model, so it is dropped when the model goes before the queue
    // runs.
    OrvMicrotaskQueue::schedule(model, [model] { model->notifyListeners(); });
}

} // namespace

// An empty std::function falls back to asking QLocale::system().
OrvLocaleModel::OrvLocaleModel(SystemLocaleSource systemLocaleSource)
    : m_systemLocaleSource(systemLocaleSource ? std::move(systemLocaleSource)
                                              : SystemLocaleSource(platformLocaleName)) {}

QString OrvLocaleModel::locale() const {
    return setting().defaultLocale.value_or(setting().systemLocale);
}

void OrvLocaleModel::setLocale(const QString& name) {
    // A name that is not offered becomes dutch: setLocale("de_DE") sets "nl_NL". The check
    // compares that result, so "de_DE" while "nl_NL" is already the default does nothing and does
    // not notify.
    const QString offered = isOffered(name) ? name : dutch;
    if (setting().defaultLocale == offered) {
        return;
    }
    setDefaultLocale(offered);
    // This notification goes through the microtask queue, so listeners receive it after the direct
    // notifyListeners below.
    notifyAfterMessages(this, &m_messagesHelper);
    notifyListeners();
}

OrvLocaleInfo OrvLocaleModel::localeInfo() const {
    const QString current = locale();
    for (const OrvLocaleInfo& info : locales()) {
        if (info.localeName() == current) {
            return info;
        }
    }
    // This is reached while locale() is a system locale that is not offered and no default is set,
    // for example "de_DE".
    throw std::out_of_range(
        QStringLiteral("No element: no offered locale is named \"%1\"").arg(current).toStdString());
}

void OrvLocaleModel::setLocaleInfo(const OrvLocaleInfo& info) {
    setLocale(info.localeName());
}

QString OrvLocaleModel::language() const {
    // "nl_NL" gives "nl" here and "NL" from country(); "de" gives "de" from both.
    return locale().section(u'_', 0, 0);
}

QString OrvLocaleModel::country() const {
    return locale().section(u'_', -1);
}

QLocale OrvLocaleModel::localeObject() const {
    return localeFromName(locale());
}

QList<OrvLocaleInfo> OrvLocaleModel::locales() {
    return {OrvLocaleInfo(QStringLiteral("Nederlands"), dutch),
            OrvLocaleInfo(QStringLiteral("English"), english)};
}

QList<QLocale> OrvLocaleModel::supportedLocales() {
    QList<QLocale> result;
    for (const OrvLocaleInfo& info : locales()) {
        result << info.toLocale();
    }
    return result;
}

QCoro::Task<> OrvLocaleModel::initLocale() {
    // The model may be gone whenever this resumes.
    const QPointer<OrvLocaleModel> self(this);
    qCInfo(lcOrvLocaleModel) << "initlocale";
    // No co_return inside the try block and every awaited task in a statement of its own:
    // GCC 12 destroys such locals and temporaries twice.
    std::optional<QString> failure;
    try {
        // Both the call and the wait may throw; the catch below takes either.
        QCoro::Task<QString> asking = m_systemLocaleSource();
        QString name = co_await asking;
        if (self) {
            // A platform name such as "en-US" becomes "en_US". An empty answer keeps the current
            // system locale, which is "en_US" at process start.
            name.replace(u'-', u'_');
            if (!name.isEmpty()) {
                setSystemLocale(name);
            }
            // This runs even after an empty answer, with whatever system locale is in force.
            QCoro::Task<> settling = ON_LocaleFound(setting().systemLocale);
            co_await settling;
        }
    } catch (...) {
        // Each failure becomes text and is logged only at info level, so initLocale itself never
        // fails.
        failure = failureText(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        qCInfo(lcOrvLocaleModel).noquote() << *failure;
    }
    // If nothing set a default, it becomes dutch here. Example: with system "en_US" and no
    // IApplication, ON_LocaleFound sees an offered locale and sets nothing, so the default ends as
    // "nl_NL". Called directly, this does not reach notifyAfterMessages.
    if (!setting().defaultLocale) {
        setDefaultLocale(dutch);
    }
    notifyListeners();
}

QCoro::Task<> OrvLocaleModel::ON_LocaleFound(QString systemLocale) {
    const QPointer<OrvLocaleModel> self(this);
    trace(lcOrvLocaleModel());
    IApplication* application = nullptr;
    // Without a current context or an IApplication above it, the cookie step is skipped.
    if (QWidget* context = navigatorKey().currentContext()) {
        application = maybeOf<IApplication>(context);
    }
    if (application) {
        bool noCookie = false;
        std::optional<QString> userLocale;
        try {
            QCoro::Task<QString> reading = application->getCookie(userLocaleKey());
            // getCookie answers "" when nothing is stored, so a successful read always fills
            // userLocale, and an empty value means the user made no choice.
            userLocale = co_await reading;
        } catch (const std::exception&) {
            noCookie = true;
        }
        if (!self) {
            co_return;
        }
        if (userLocale) {
            try {
                // With no choice, the system locale is normalised first. "sr_Latn_RS" becomes
                // "sr_RS", and setLocale then turns that into "nl_NL".
                setLocale(userLocale->isEmpty() ? _normalizeLocale(systemLocale) : *userLocale);
            } catch (const std::exception&) {
                noCookie = true;
            }
        }
        if (noCookie) {
            // A failed read and a failed setLocale log the same text.
            qCCritical(lcOrvLocaleModel) << "NO COOKIE";
        }
    }
    // Covers the path without an application and a system locale that is not offered: system
    // "de_DE" ends as "nl_NL".
    if (!isOffered(locale())) {
        setLocale(dutch);
    }
    qCInfo(lcOrvLocaleModel).noquote() << QStringLiteral("Locale:  ") + locale();
}

QString OrvLocaleModel::userLocaleKey() {
    return QStringLiteral("userlocale");
}

QString OrvLocaleModel::_normalizeLocale(const QString& name) {
    // Names shorter than 6 characters, such as "en_US" or "nl", pass through unchanged.
    if (name.size() < 6) {
        return name;
    }
    return slice(name, 0, 2) + u'_' + slice(name, -2);
}

std::optional<QString> OrvLocaleModel::defaultLocale() {
    return setting().defaultLocale;
}

QString OrvLocaleModel::systemLocale() {
    return setting().systemLocale;
}

void OrvLocaleModel::resetLocaleSetting() {
    // defaultLocale becomes unset and systemLocale "en_US", and QLocale's default follows.
    setting() = LocaleSetting();
    QLocale::setDefault(QLocale(setting().systemLocale));
}

} // namespace tallyscope
