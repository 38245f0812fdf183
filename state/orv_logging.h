#pragma once

#include <QLoggingCategory>

// One category per logger name of the state layer; info goes to qCInfo, severe to qCCritical.
Q_DECLARE_LOGGING_CATEGORY(lcOrvProvider)
Q_DECLARE_LOGGING_CATEGORY(lcFutureWrapper)
Q_DECLARE_LOGGING_CATEGORY(lcOrvComponent)
Q_DECLARE_LOGGING_CATEGORY(lcOrvMicrotask)
