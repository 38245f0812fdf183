/*
 * Shows the system save dialog in the documents folder, or the home folder when none is known,
 * with the suggested name filled in, and turns a cancelled dialog into nothing.
 */
#include "widgets/export/file_dialog_save_location_picker.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace tallyscope {

std::optional<QString> FileDialogSaveLocationPicker::pickSaveLocation(QWidget* parent,
                                                                      const QString& title,
                                                                      const QString& suggestedName,
                                                                      const QString& filter) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is the fallback when the platform reports no documents location.
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    const QString path =
        QFileDialog::getSaveFileName(parent, title, QDir(folder).filePath(suggestedName), filter);
    // getSaveFileName returns an empty string when the dialog is cancelled.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

} // namespace tallyscope
