#pragma once

#include "data/cache/text_sink.h"

#include <QCoroTask>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace tallyscope {

// Year files read from a folder on this machine or a mounted share instead of a server: the
// same names ("record-2025.tsv"), the same parser, no cache.

// The folder a records URL names when it is a local one: a "file:" URL or an absolute path,
// cleaned; nothing for any other text (a server's URL).
std::optional<QString> recordsFolderOf(const QString& recordsUrl);

// Fails with FileAccessException naming `folder` when it does not exist or is no folder.
QCoro::Task<> checkRecordsFolder(QString folder);

// Hands the year file at `path` to `sink` a MiB at a time, read on the thread pool, with
// invalid UTF-8 repaired as in a download; `onProgress` gets (bytes read, file size) between
// pieces on the calling thread. Yields false, having handed the sink nothing, when there is no
// such file. Fails with FileAccessException naming the file when it is no regular file, cannot
// be read or grows beyond maxBytes.
QCoro::Task<bool> readYearFile(QString path, std::shared_ptr<TextSink> sink, qint64 maxBytes,
                               std::function<void(qint64 read, qint64 size)> onProgress);

} // namespace tallyscope
