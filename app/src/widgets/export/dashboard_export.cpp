/*
 * Asks the picker for a path, suggesting a name built from the stem, the current time and the
 * suffix. Only after a path is chosen does it ask bytes() for the content, then writes it
 * atomically and shows a success or error toast over the context widget.
 */
#include "widgets/export/dashboard_export.h"

#include "data/cache/clock.h"
#include "frame/components/overlay/orv_toast.h"
#include "l10n/orv_tallyscope_text.h"
#include "widgets/export/export_file.h"
#include "widgets/export/save_location_picker.h"

#include <QPointer>
#include <QWidget>

namespace tallyscope {

DashboardExport::DashboardExport(std::shared_ptr<SaveLocationPicker> picker,
                                 std::shared_ptr<const Clock> clock)
    : m_picker(std::move(picker))
    , m_clock(std::move(clock)) {}

void DashboardExport::setPicker(std::shared_ptr<SaveLocationPicker> picker) {
    m_picker = std::move(picker);
}

void DashboardExport::save(QWidget* context, std::shared_ptr<const OrvTallyscopeText> texts,
                           Format format, const QString& title, const QString& stem,
                           const std::function<QByteArray()>& bytes) {
    const bool csv = format == Format::csv;
    const QString suffix = csv ? QStringLiteral("csv") : QStringLiteral("png");
    const QString filter = csv ? QStringLiteral("CSV (*.csv)") : QStringLiteral("PNG (*.png)");
    // The picker and the clock stay while a dialog runs its own event loop.
    const std::shared_ptr<SaveLocationPicker> picker = m_picker;
    // Becomes null if context is destroyed while the dialog is open; in that case nothing is
    // written.
    const QPointer<QWidget> where(context);
    const std::optional<QString> path = picker->pickSaveLocation(
        context, title, suggestedFileName(stem, m_clock->nowUtcMicros(), suffix), filter);
    if (!path || !where) {
        return;
    }
    const QByteArray content = bytes();
    std::optional<QString> failure;
    // Empty content is written for CSV as an empty file, but for PNG it means encoding failed.
    if (content.isEmpty() && !csv) {
        failure = QStringLiteral("the image could not be encoded");
    } else {
        failure = writeFileAtomically(*path, content);
    }
    if (failure) {
        // The toast gives the path and the reason, either from the writer or from the failed
        // encoding.
        OrvToast(texts->failedToSave(*path, *failure)).show(where, ErrorSeverity::error);
    } else {
        OrvToast(texts->savedTo(*path)).show(where, ErrorSeverity::ok);
    }
}

} // namespace tallyscope
