/*
 * Builds the error's text from key and detail; kind and key are kept apart for callers to branch
 * on.
 */
#include "frame/preferences/key_value_store_error.h"

namespace tallyscope {

namespace {

// Becomes what(), in UTF-8, which message() decodes back into a QString.
std::string describe(const QString& key, const QString& detail) {
    return QStringLiteral("Preference \"%1\": %2").arg(key, detail).toStdString();
}

} // namespace

KeyValueStoreError::KeyValueStoreError(Kind kind, const QString& key, const QString& detail)
    : std::runtime_error(describe(key, detail))
    , m_kind(kind)
    , m_key(key) {}

} // namespace tallyscope
