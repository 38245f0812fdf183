#pragma once

#include <QString>

#include <stdexcept>

namespace tallyscope {

// A failure of the key-value preferences store, naming the key it happened on.
class KeyValueStoreError : public std::runtime_error {
public:
    enum class Kind {
        state, // no store has been registered
        type,  // the key holds a value of another type than the one asked for
        io,    // the store could not be read or written
    };

    KeyValueStoreError(Kind kind, const QString& key, const QString& detail);

    Kind kind() const noexcept { return m_kind; }
    const QString& key() const noexcept { return m_key; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
    QString m_key;
};

} // namespace tallyscope
