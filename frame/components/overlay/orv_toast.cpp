/*
 * Builds a toast entry and picks the widget it is shown over from the context's window. The entry
 * is then handed to that host's overlay along with its duration. fillColor is also used by the
 * entry when it picks its colours.
 */
#include "frame/components/overlay/orv_toast.h"

#include "colors/color_extension.h"
#include "frame/components/overlay/orv_toast_entry.h"
#include "frame/components/overlay/orv_toast_overlay.h"
#include "frame/navigation/orv_navigator_key.h"
#include "frame/themes/orv_status_colors.h"

#include <QWidget>

#include <stdexcept>

namespace tallyscope {

namespace {

constexpr int fillLightening = 250;

// Where toasts go: over the root navigator, inside the themed tree, when it is in the window
// of context; else over that window.
QWidget* hostFor(QWidget* context) {
    QWidget* window = context->window();
    // The root navigator is used only when it lives in the context's own window; otherwise the
    // toast goes over that window itself.
    if (QWidget* navigator = navigatorKey().currentContext();
        navigator != nullptr && navigator->window() == window) {
        return navigator;
    }
    return window;
}

} // namespace

OrvToast::OrvToast(QString text, Qt::Alignment alignment)
    : m_text(std::move(text))
    , m_alignment(alignment) {}

OrvToastEntry* OrvToast::show(QWidget* context, ErrorSeverity severity,
                              std::chrono::milliseconds duration) const {
    if (context == nullptr) {
        // Checked up front because hostFor dereferences context.
        throw std::invalid_argument("OrvToast::show needs a context in the screen tree");
    }
    // The entry starts without a parent; add reparents it to the host.
    auto* entry = new OrvToastEntry(m_text, m_alignment, severity);
    OrvToastOverlay::of(hostFor(context))->add(entry, duration);
    return entry;
}

std::optional<QColor> OrvToast::fillColor(ErrorSeverity severity, const OrvStatusColors& colors) {
    // Severity none has no fill, so the entry falls back to the scheme's card colours.
    if (severity == ErrorSeverity::none) {
        return std::nullopt;
    }
    return lighten(colors.of(severity), fillLightening);
}

} // namespace tallyscope
