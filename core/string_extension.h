#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tallyscope {

// Helpers on a text. A text is a sequence of UTF-16 code units; every length and
// position counts code units. None of them changes its argument.

// Unicode white space plus the byte-order mark (U+FEFF).
bool isWhiteSpace(char16_t c) noexcept;
// White space removed at both ends; a view into `text`.
QStringView trimWhiteSpace(QStringView text) noexcept;

QString trimAll(QStringView text);
QString trimMid(QStringView text);
bool isBlank(QStringView text) noexcept;
bool isNotBlank(QStringView text) noexcept;
bool equalsAny(QStringView text, const QStringList& candidates) noexcept;
QStringView removeTrailing(QStringView text) noexcept;
QString afterFirst(QStringView text, QStringView separator);
QString prefix(QStringView text, QStringView prefixText);
// Throws std::out_of_range when start < 0, start > length or an explicit end < start.
QString getRange(QStringView text, qsizetype start, std::optional<qsizetype> end = std::nullopt);
QString slice(QStringView text, qint64 start, std::optional<qint64> end = std::nullopt);
QString stringSlice(QStringView text, qint64 start, std::optional<qint64> end = std::nullopt);
qint64 toInt(QStringView text);
double toDouble(QStringView text, double fallback = 0.0);

} // namespace tallyscope
