#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tallyscope {

// The folder of year files the user opened last, kept in the preferences as "records.folder".

// The stored folder, unless TALLYSCOPE_RECORDS_URL names a source for this run, which wins;
// nothing when none is stored or the preferences cannot be read (logged).
QCoro::Task<std::optional<QString>> storedRecordsFolder();

// Remembers folder for the next start.
QCoro::Task<> storeRecordsFolder(QString folder);

} // namespace tallyscope
