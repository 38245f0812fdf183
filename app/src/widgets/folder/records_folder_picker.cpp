/*
 * Shows the system folder dialog, starting in the given folder or, when that is empty, in the
 * documents folder, and turns a cancelled dialog into nothing.
 */
#include "widgets/folder/records_folder_picker.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace tallyscope {

std::optional<QString> DialogRecordsFolderPicker::pickFolder(QWidget* parent, const QString& title,
                                                             const QString& start) {
    const QString from = start.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                             : start;
    const QString folder = QFileDialog::getExistingDirectory(parent, title, from);
    // getExistingDirectory returns an empty string when the dialog is cancelled.
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

} // namespace tallyscope
