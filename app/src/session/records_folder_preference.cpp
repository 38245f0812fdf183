/*
 * Reads and writes the remembered folder of year files under the "records.folder" preference.
 * Reading yields nothing when the environment already names a source, when none is stored, or when
 * the read throws.
 */
#include "session/records_folder_preference.h"

#include "core/failure_text.h"
#include "frame/preferences/orv_preferences.h"

#include <QLoggingCategory>

#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcRecordsFolder, "RecordsFolder")

const QString recordsFolderKey = QStringLiteral("records.folder");

} // namespace

QCoro::Task<std::optional<QString>> storedRecordsFolder() {
    // Any non-empty TALLYSCOPE_RECORDS_URL skips the preference read entirely.
    if (!qEnvironmentVariable("TALLYSCOPE_RECORDS_URL").isEmpty()) {
        co_return std::nullopt;
    }
    std::optional<QString> folder;
    // A start goes on from the server when the preferences cannot be read.
    try {
        QCoro::Task<std::optional<QString>> reading = OrvPreferences::getString(recordsFolderKey);
        folder = co_await reading;
    } catch (...) {
        qCWarning(lcRecordsFolder).noquote()
            << "Reading the folder of year files failed:" << failureText(std::current_exception());
    }
    // A stored empty string counts as no folder, so callers get only a non-empty path or nothing.
    if (folder && folder->isEmpty()) {
        folder.reset();
    }
    co_return folder;
}

QCoro::Task<> storeRecordsFolder(QString folder) {
    return OrvPreferences::set(recordsFolderKey, std::move(folder));
}

} // namespace tallyscope
