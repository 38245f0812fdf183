/*
 * Maps each of four method names to a directory path from QStandardPaths or QDir and returns it as
 * a QVariant; any other name throws the shared unknown-method failure.
 */
#include "frame/binding/platform_directories_service.h"

#include <QDir>
#include <QStandardPaths>

namespace tallyscope {

QCoro::Task<QVariant> PlatformDirectoriesService::invoke(QString method, QVariantList) {
    if (method == u"applicationSupport") {
        co_return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    if (method == u"cache") {
        co_return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    }
    if (method == u"documents") {
        co_return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    if (method == u"temporary") {
        co_return QDir::tempPath();
    }
    // Arguments are ignored, and method names must match exactly.
    throw unknownMethod(name(), method);
}

} // namespace tallyscope
