/*
 * Keeps one process-wide opener, an empty std::function until something is registered, and turns
 * each open() into a new handle from it. Registering again replaces the opener; unregister()
 * empties it, after which open() throws again.
 */
#include "frame/preferences/key_value_store_registry.h"

#include "frame/preferences/file_key_value_store.h"
#include "frame/preferences/key_value_store_error.h"

namespace tallyscope {

namespace {

// A function-local static is built on first use, so registration works whenever it is first
// called.
KeyValueStoreRegistry::Opener& registeredOpener() {
    static KeyValueStoreRegistry::Opener opener;
    return opener;
}

} // namespace

void KeyValueStoreRegistry::registerOpener(Opener opener) {
    registeredOpener() = std::move(opener);
}

void KeyValueStoreRegistry::registerFileStore() {
    registerFileStore(FileKeyValueStore::defaultFilePath());
}

// Each registration makes its own Diagnostics, so handles opened after a re-registration do not
// share the earlier one.
void KeyValueStoreRegistry::registerFileStore(const QString& filePath) {
    // The handles share what was logged about the file, so each problem is logged once.
    auto diagnostics = std::make_shared<FileKeyValueStore::Diagnostics>();
    registerOpener([filePath, diagnostics] {
        return std::make_unique<FileKeyValueStore>(filePath, diagnostics);
    });
}

void KeyValueStoreRegistry::unregister() {
    registeredOpener() = nullptr;
}

bool KeyValueStoreRegistry::isRegistered() {
    return static_cast<bool>(registeredOpener());
}

std::unique_ptr<KeyValueStore> KeyValueStoreRegistry::open(const QString& key) {
    if (!registeredOpener()) {
        throw KeyValueStoreError(KeyValueStoreError::Kind::state, key,
                                 QStringLiteral("the preferences store is not available"));
    }
    return registeredOpener()();
}

} // namespace tallyscope
