/*
 * Defines the logging categories that orv_logging.h declares, one per state-layer logger name.
 */
#include "state/orv_logging.h"

Q_LOGGING_CATEGORY(lcOrvProvider, "OrvProvider")
Q_LOGGING_CATEGORY(lcFutureWrapper, "futureWrapper")
Q_LOGGING_CATEGORY(lcOrvComponent, "OrvComponent")
Q_LOGGING_CATEGORY(lcOrvMicrotask, "OrvMicrotask")
