#pragma once

#include <QString>

#include <stdexcept>

namespace tallyscope {

// A text set was asked for a language it has no texts for.
class UnsupportedLocaleError : public std::runtime_error {
public:
    // setName names the text set whose loader failed, e.g. "OrvUiText".
    UnsupportedLocaleError(const QString& setName, const QString& localeName);

    const QString& setName() const noexcept { return m_setName; }
    const QString& localeName() const noexcept { return m_localeName; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    QString m_setName;
    QString m_localeName;
};

} // namespace tallyscope
