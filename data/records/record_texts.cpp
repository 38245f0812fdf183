/*
 * Builds the three field pools, each with its id limit and a plural name for its overflow error.
 */
#include "data/records/record_texts.h"

namespace tallyscope {

RecordTexts::RecordTexts()
    : m_apps(maxAppId, "applications")
    , m_users(maxUserId, "users")
    , m_oses(maxOsId, "operating systems") {}

// Constructed on first use; initialization is thread-safe.
RecordTexts& RecordTexts::instance() {
    static RecordTexts texts;
    return texts;
}

} // namespace tallyscope
