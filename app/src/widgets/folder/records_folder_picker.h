#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tallyscope {

// Asks the user for a folder of year files. "Open folder…" goes through it, so tests can
// answer without a dialog.
class RecordsFolderPicker {
public:
    virtual ~RecordsFolderPicker() = default;

    // The chosen folder; nothing when the user cancelled. start: the folder to show first,
    // may be empty.
    virtual std::optional<QString> pickFolder(QWidget* parent, const QString& title,
                                              const QString& start) = 0;
};

// The system's folder dialog.
class DialogRecordsFolderPicker final : public RecordsFolderPicker {
public:
    std::optional<QString> pickFolder(QWidget* parent, const QString& title,
                                      const QString& start) override;
};

} // namespace tallyscope
