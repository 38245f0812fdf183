#pragma once

#include "widgets/export/save_location_picker.h"

namespace tallyscope {

// The system's save dialog, starting in the documents folder with the suggested name.
class FileDialogSaveLocationPicker : public SaveLocationPicker {
public:
    std::optional<QString> pickSaveLocation(QWidget* parent, const QString& title,
                                            const QString& suggestedName,
                                            const QString& filter) override;
};

} // namespace tallyscope
