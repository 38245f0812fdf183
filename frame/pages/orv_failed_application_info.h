#pragma once

#include <QString>

namespace tallyscope {

// The optional argument of "/failed": what went wrong. Empty fields show "--".
struct OrvFailedApplicationInfo {
    QString title = {};
    QString message = {};
};

} // namespace tallyscope
