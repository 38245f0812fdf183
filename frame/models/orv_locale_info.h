#pragma once

#include <QLocale>
#include <QString>

namespace tallyscope {

// One language the program offers: the name shown to the user and the locale name.
class OrvLocaleInfo {
public:
    OrvLocaleInfo(QString displayName, QString localeName)
        : m_displayName(std::move(displayName))
        , m_localeName(std::move(localeName)) {}

    const QString& displayName() const { return m_displayName; }
    const QString& localeName() const { return m_localeName; }

    // localeFromName of the locale name.
    QLocale toLocale() const;

    friend bool operator==(const OrvLocaleInfo&, const OrvLocaleInfo&) = default;

private:
    QString m_displayName;
    QString m_localeName;
};

// The locale of the name's first part as language and its last part as country, split at "_".
QLocale localeFromName(const QString& localeName);

} // namespace tallyscope
