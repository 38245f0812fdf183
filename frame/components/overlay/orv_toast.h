#pragma once

#include "core/error_severity.h"

#include <QColor>
#include <QString>

#include <chrono>
#include <optional>

class QWidget;

namespace tallyscope {

class OrvToastEntry;
struct OrvStatusColors;

// A short message shown over the window, at its bottom right, for a while or until clicked.
// The card is filled with the severity's status colour (OrvStatusColors::of) lightened by 250;
// a toast of severity none is a plain card.
class OrvToast {
public:
    static constexpr std::chrono::milliseconds defaultDuration{4000};

    explicit OrvToast(QString text, Qt::Alignment alignment = Qt::AlignCenter);

    const QString& text() const { return m_text; }
    Qt::Alignment alignment() const { return m_alignment; }

    // Shows the toast over the window of context, which must be part of the screen tree, and
    // returns its entry; it closes itself after duration or when clicked.
    OrvToastEntry* show(QWidget* context, ErrorSeverity severity,
                        std::chrono::milliseconds duration = defaultDuration) const;

    // What a toast of the severity is filled with, given the status colours (the theme's):
    // the severity's colour lightened; nothing for none.
    static std::optional<QColor> fillColor(ErrorSeverity severity, const OrvStatusColors& colors);

private:
    QString m_text;
    Qt::Alignment m_alignment;
};

} // namespace tallyscope
