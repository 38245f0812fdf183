#pragma once

#include <QString>
#include <QtGlobal>

namespace tallyscope {

// A run count in the compact form of the summary and the user list: below 1000 the plain digits,
// from 1000 on the thousands with one decimal and "k" (1250 -> "1.3k", 1234567 -> "1234.6k").
// The decimal is rounded from the exact value of n / 1000 as a double, halves up, so 1150, which
// lies just below 1.15 as a double, gives "1.1k".
QString _fmt(qint64 n);

} // namespace tallyscope
