#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tallyscope {

// Asks the user where to save a file. The dashboard's exports go through it, so tests can
// answer without a dialog.
class SaveLocationPicker {
public:
    virtual ~SaveLocationPicker() = default;

    // The chosen path; nothing when the user cancelled. suggestedName is a file name without a
    // folder; filter a file-dialog filter such as "CSV (*.csv)".
    virtual std::optional<QString> pickSaveLocation(QWidget* parent, const QString& title,
                                                    const QString& suggestedName,
                                                    const QString& filter) = 0;
};

} // namespace tallyscope
