#pragma once

#include <QString>

namespace tallyscope {

// `count` in decimal with its digits grouped by three, "193 236", as download messages show
// byte counts.
QString groupedCount(qint64 count);

// A size limit as people write it: "4 GiB", "64 KiB", or "1 000 bytes" when it is no whole
// number of KiB, MiB or GiB.
QString byteSizeText(qint64 bytes);

} // namespace tallyscope
