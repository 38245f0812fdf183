#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace tallyscope {

// Writes bytes to path through a temporary file that replaces path only once everything is
// written, so a failure leaves no partial file (and an older file at path as it was). The
// failure's reason, or nothing when the file is saved.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

// The widget as it is drawn now, at its device pixel ratio, encoded as PNG; empty when the
// encoding fails.
QByteArray widgetPng(QWidget* widget);

// "<stem>-2025-07-01.<suffix>", the date local to the present moment.
QString suggestedFileName(const QString& stem, std::int64_t nowUtcMicros, const QString& suffix);

} // namespace tallyscope
