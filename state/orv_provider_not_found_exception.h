#pragma once

#include <QString>

#include <stdexcept>

namespace tallyscope {

// A look-up found no enclosing provider of the asked type. message() is the full text shown to
// the caller; typeName() names the type that was asked for.
class OrvProviderNotFoundException : public std::runtime_error {
public:
    OrvProviderNotFoundException(const QString& typeName, const QString& message);

    // "Provider " + name + " not found." (the failure of `of`).
    static OrvProviderNotFoundException forOf(const QString& typeName);
    // "Provider not found: " + name (the failure of `watch`).
    static OrvProviderNotFoundException forWatch(const QString& typeName);

    const QString& typeName() const noexcept { return m_typeName; }
    const QString& message() const noexcept { return m_message; }

private:
    QString m_typeName;
    QString m_message;
};

} // namespace tallyscope
