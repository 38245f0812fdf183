#pragma once

#include <QLoggingCategory>

// The root frame's logger: what fails in its window handling and in its actions.
Q_DECLARE_LOGGING_CATEGORY(lcOrvApp)
