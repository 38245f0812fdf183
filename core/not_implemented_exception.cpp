/*
 * Keeps the message twice: inside the runtime_error text, where what() returns it with a prefix,
 * and on its own for message().
 */
#include "core/not_implemented_exception.h"

namespace tallyscope {

NotImplementedException::NotImplementedException(const QString& message)
    : std::runtime_error(("NotImplementedException: message=" + message).toStdString())
    , m_message(message) {}

QString NotImplementedException::toString() const {
    return QStringLiteral("NotImplementedException: message=") + m_message;
}

} // namespace tallyscope
