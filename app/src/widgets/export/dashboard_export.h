#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace tallyscope {

class Clock;
class OrvTallyscopeText;
class SaveLocationPicker;

// Saves something the dashboard shows to a file the user picks, and reports how it went.
class DashboardExport {
public:
    enum class Format { csv, png };

    DashboardExport(std::shared_ptr<SaveLocationPicker> picker, std::shared_ptr<const Clock> clock);

    void setPicker(std::shared_ptr<SaveLocationPicker> picker);

    // Asks where to save (suggesting "<stem>-<today>.<csv|png>"), writes what bytes() gives
    // there atomically and shows a toast over context: "Saved to <path>", or the path with the
    // reason it failed. A cancelled choice does nothing; bytes() is asked only after a choice.
    // The toast speaks the language of texts, taken when the export began.
    // title: the dialog's.
    void save(QWidget* context, std::shared_ptr<const OrvTallyscopeText> texts, Format format,
              const QString& title, const QString& stem, const std::function<QByteArray()>& bytes);

private:
    std::shared_ptr<SaveLocationPicker> m_picker;
    std::shared_ptr<const Clock> m_clock;
};

} // namespace tallyscope
