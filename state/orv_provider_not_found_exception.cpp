/*
 * Builds the not-found exception. It passes the message to std::runtime_error, so what() carries
 * the same text, and also keeps the type name and the message as QString. forOf and forWatch
 * differ only in wording.
 */
#include "state/orv_provider_not_found_exception.h"

namespace tallyscope {

OrvProviderNotFoundException::OrvProviderNotFoundException(const QString& typeName,
                                                           const QString& message)
    : std::runtime_error(message.toStdString())
    , m_typeName(typeName)
    , m_message(message) {}

OrvProviderNotFoundException OrvProviderNotFoundException::forOf(const QString& typeName) {
    return {typeName, QStringLiteral("Provider ") + typeName + QStringLiteral(" not found.")};
}

OrvProviderNotFoundException OrvProviderNotFoundException::forWatch(const QString& typeName) {
    return {typeName, QStringLiteral("Provider not found: ") + typeName};
}

} // namespace tallyscope
