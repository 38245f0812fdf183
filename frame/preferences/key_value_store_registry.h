#pragma once

#include "frame/preferences/key_value_store.h"

#include <functional>
#include <memory>

namespace tallyscope {

// The in-process side of the preferences-store service: the library registers a store when it
// starts, and every operation of OrvPreferences and of the application service opens a fresh
// handle through it. Until a store is registered, open() fails with
// KeyValueStoreError::Kind::state.
class KeyValueStoreRegistry {
public:
    using Opener = std::function<std::unique_ptr<KeyValueStore>()>;

    KeyValueStoreRegistry() = delete;

    static void registerOpener(Opener opener);
    // The file store at FileKeyValueStore::defaultFilePath().
    static void registerFileStore();
    static void registerFileStore(const QString& filePath);
    static void unregister();
    static bool isRegistered();

    // key names the key of the operation that needs the handle, for the failure.
    static std::unique_ptr<KeyValueStore> open(const QString& key);
};

} // namespace tallyscope
