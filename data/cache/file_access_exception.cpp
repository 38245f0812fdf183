/*
 * Builds the exception's message from a path and a reason, and text() gives the same message
 * again.
 */
#include "data/cache/file_access_exception.h"

namespace tallyscope {

namespace {

QString describe(const QString& path, const QString& reason) {
    // An empty path leaves only the reason, without the ": " separator.
    return path.isEmpty() ? reason : reason + QStringLiteral(": ") + path;
}

} // namespace

FileAccessException::FileAccessException(QString path, QString reason)
    : std::runtime_error(describe(path, reason).toStdString())
    , m_path(std::move(path))
    , m_reason(std::move(reason)) {}

QString FileAccessException::text() const {
    return describe(m_path, m_reason);
}

} // namespace tallyscope
