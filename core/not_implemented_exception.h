#pragma once

#include <QString>

#include <stdexcept>

namespace tallyscope {

// Thrown for an operation that is deliberately not supported.
class NotImplementedException : public std::runtime_error {
public:
    explicit NotImplementedException(const QString& message);

    const QString& message() const noexcept { return m_message; }
    // "NotImplementedException: message=" followed by the message.
    QString toString() const;

private:
    QString m_message;
};

} // namespace tallyscope
