/*
 * Defines the root frame's logging category, named "OrvApp".
 */
#include "frame/app/orv_app_logging.h"

Q_LOGGING_CATEGORY(lcOrvApp, "OrvApp")
