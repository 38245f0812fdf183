#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QWidget>

#include <memory>

namespace tallyscope {

// The translated texts of the dashboard, one implementation per language. Texts that read the same
// in every language are in fixed_texts.h.
class OrvTallyscopeText {
public:
    virtual ~OrvTallyscopeText() = default;

    // The language code these texts are in: "en" or "nl".
    virtual QString localeName() const = 0;

    virtual QString allUsers() const = 0;
    virtual QString monthlyActivity() const = 0;
    virtual QString totalRuns() const = 0;
    virtual QString noData() const = 0;

    // The user list's search and order.
    virtual QString searchUsers() const = 0;
    virtual QString noUsersFound() const = 0;
    // How many of all users the search shows, as in "3 of 120 users".
    virtual QString usersFound(int shown, int total) const = 0;
    virtual QString sortByRuns() const = 0;
    virtual QString sortByName() const = 0;

    // Messages both languages show in English; a set that translates them overrides these.
    // years in the given order joined by ", ", count in plain digits.
    virtual QString reloadedYears(const QList<int>& years, qint64 count) const;
    virtual QString failedToReloadData(const QString& error) const;
    virtual QString failedToClearCache(const QString& error) const;

    // The set the root frame loaded for the current language above context; throws
    // std::logic_error when none has been loaded there.
    static const OrvTallyscopeText& of(const QWidget* context);
};

// English for language "en", Dutch for "nl", whatever the country. The language part of the name
// (before "_" or "-") has deprecated codes replaced first (iw -> he and the like); any other
// language throws UnsupportedLocaleError naming the locale with its current language code.
std::shared_ptr<const OrvTallyscopeText> lookupOrvTallyscopeText(const QString& localeName);
std::shared_ptr<const OrvTallyscopeText> lookupOrvTallyscopeText(const QLocale& locale);

} // namespace tallyscope
