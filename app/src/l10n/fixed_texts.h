/*
 * Language-independent texts, as C++17 inline QString constants, so every translation unit shares
 * one instance of each. Most are symbols or separators that other code puts between translated
 * parts, such as the check mark, the cross, the triangles, the dashes and the middle dot.
 */
#pragma once

#include <QString>

// Texts of the application that read the same in every language.
namespace tallyscope::fixedText {

// dashboard_app.cpp writes this same literal as the frame's title instead of using this constant,
// so the two must be kept equal.
inline const QString appTitle = QStringLiteral("Orv - tallyscope");
inline const QString titleSeparator = QStringLiteral(" - ");
inline const QString appsTitle = QStringLiteral("Apps");
inline const QString osTitle = QStringLiteral("OS");
inline const QString reloadTooltip =
    QStringLiteral("Reload missing years + current year from server");
inline const QString clearCacheTooltip = QStringLiteral("Clear disk cache");
inline const QString cacheCleared = QStringLiteral("Cache cleared");
inline const QString loadingData = QStringLiteral("Loading data\u2026");
inline const QString retry = QStringLiteral("Retry");
inline const QString useRecordsServer = QStringLiteral("Use the records server");
inline const QString clickHouse = QStringLiteral("ClickHouse");
inline const QString fileError = QStringLiteral("error");
// A check mark (U+2713); the next line's cross is U+2717.
inline const QString fileDone = QStringLiteral("\u2713");
inline const QString fileFailed = QStringLiteral("\u2717");
inline const QString percentSuffix = QStringLiteral("%");
inline const QString loadErrorSeparator = QStringLiteral(": ");
inline const QString thousandsSuffix = QStringLiteral("k");
inline const QString ellipsis = QStringLiteral("\u2026");

// The view: date range, filters and the comparison with the previous period.
inline const QString chipRemove = QStringLiteral(" \u00d7");
// An en dash with a space on each side, placed between the two dates of a range.
inline const QString dateRangeSeparator = QStringLiteral(" \u2013 ");
// A middle dot with spaces, placed between a title and its state.
inline const QString titleStateSeparator = QStringLiteral(" \u00b7 ");
// A filled up triangle followed by a space; the down triangle below has the same form.
inline const QString changeUp = QStringLiteral("\u25b2 ");
inline const QString changeDown = QStringLiteral("\u25bc ");
inline const QString changePercent = QStringLiteral(" %");
// A lone en dash, without spaces.
inline const QString noChangeBase = QStringLiteral("\u2013");

} // namespace tallyscope::fixedText
