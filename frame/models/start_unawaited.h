#pragma once

#include <QCoro/QCoroTask>
#include <QLoggingCategory>
#include <QString>

namespace tallyscope {

// Leaves task running without awaiting it. A failure never reaches the caller: it is logged at
// severe level under logger, as "<operation> failed: <reason>". logger must live for the whole
// run (as every Q_LOGGING_CATEGORY does).
void startUnawaited(QCoro::Task<> task, const QLoggingCategory& logger, QString operation);

} // namespace tallyscope
