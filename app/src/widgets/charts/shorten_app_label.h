#pragma once

#include <QString>
#include <QStringView>

namespace tallyscope {

// Package-name prefix of the UI toolkit the monitored applications are built with; shortened
// to its first two characters and "_".
inline constexpr QStringView toolkitPackagePrefix = u"flutter_";
// Package-name prefix of their programming language; shortened to its first character and "_".
inline constexpr QStringView languagePackagePrefix = u"dart_";
// Longest label shown whole; a longer one keeps its last (maxAppLabelLength - 1) characters
// behind an ellipsis.
inline constexpr qsizetype maxAppLabelLength = 14;

// The x label of an application: white space trimmed and collapsed, a known package prefix
// shortened (the toolkit's tested first), then cut to "…" and the last 13 characters when
// longer than 14.
QString _shortenAppLabel(QStringView name);

} // namespace tallyscope
