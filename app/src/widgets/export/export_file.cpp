/*
 * Helpers for the exports: one saves bytes through QSaveFile, one renders a widget to PNG bytes,
 * and one builds a file name from the local date.
 */
#include "widgets/export/export_file.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>

namespace tallyscope {

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    // A short write (a full disk) reports no error of its own until the next write, so every
    // byte must have been taken.
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            const QString reason = file.errorString();
            // Discards the temporary file, so commit is never reached and the file at path is left
            // untouched.
            file.cancelWriting();
            return reason;
        }
        written += qsizetype(count);
    }
    // commit moves the temporary file onto path; when it fails, path keeps its old content.
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

QByteArray widgetPng(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null grab or a failed encoding both give empty bytes, which a caller tests with isEmpty.
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        return {};
    }
    return bytes;
}

QString suggestedFileName(const QString& stem, std::int64_t nowUtcMicros, const QString& suffix) {
    // Dividing by 1000 turns microseconds into the milliseconds fromMSecsSinceEpoch takes,
    // dropping the rest. The date is taken in local time, so near midnight it can differ from the
    // UTC date.
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowUtcMicros / 1000).toLocalTime().date();
    return stem + u'-' + today.toString(Qt::ISODate) + u'.' + suffix;
}

} // namespace tallyscope
