#pragma once

#include "frame/models/messages_helper.h"
#include "frame/models/orv_locale_info.h"
#include "frame/tracing/orv_tracer_mixin.h"
#include "state/orv_change_notifier.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QLocale>
#include <QLoggingCategory>
#include <QString>

#include <functional>
#include <optional>

namespace tallyscope {

Q_DECLARE_LOGGING_CATEGORY(lcOrvLocaleModel)

// The language the program speaks. The current locale is not kept here but in the process-wide
// locale setting that formatting follows: the default locale once one is set (also made QLocale's
// default), the system locale until then. Only "nl_NL" and "en_US" ever become the default.
class OrvLocaleModel : public OrvChangeNotifier, public OrvTracerMixin {
    Q_OBJECT

public:
    // Asks the platform for the user's locale name; "" when it cannot say.
    using SystemLocaleSource = std::function<QCoro::Task<QString>()>;

    // Without a source, the platform's locale (QLocale::system()) is asked.
    explicit OrvLocaleModel(SystemLocaleSource systemLocaleSource = {});

    // The default locale, or the system locale while no default is set.
    QString locale() const;
    // Restricts name to an offered locale ("nl_NL" otherwise) and makes it the default. Unless it
    // already was the default, notifies now and once more from the microtask queue after the
    // messages of the locale are loaded.
    void setLocale(const QString& name);

    // The offered entry for locale(); throws std::out_of_range while the locale is not offered.
    OrvLocaleInfo localeInfo() const;
    void setLocaleInfo(const OrvLocaleInfo& info);

    // The part of locale() before the first "_" / after the last "_" (the whole when none).
    QString language() const;
    QString country() const;
    QLocale localeObject() const;

    // Dutch, then English.
    static QList<OrvLocaleInfo> locales();
    static QList<QLocale> supportedLocales();

    // Settles the locale at start: the system locale, a stored "userlocale", else "nl_NL".
    // Never fails; notifies when done.
    QCoro::Task<> initLocale();
    // The second half of initLocale, given the system locale.
    QCoro::Task<> ON_LocaleFound(QString systemLocale);

    // The cookie that holds the locale the user picked; initLocale prefers it to the system's.
    static QString userLocaleKey();

    // A name of 6 characters or more becomes its first two characters, "_" and its last two.
    static QString _normalizeLocale(const QString& name);

    // The process-wide locale setting.
    static std::optional<QString> defaultLocale();
    static QString systemLocale();
    // Back to the state at process start: no default, system locale "en_US".
    static void resetLocaleSetting();

private:
    SystemLocaleSource m_systemLocaleSource;
    MessagesHelper m_messagesHelper;
};

} // namespace tallyscope
