#include "data/clickhouse/clickhouse_exception.h"

namespace tallyscope {

ClickHouseException::ClickHouseException(const QString& message, QString serverText)
    : std::runtime_error(message.toStdString())
    , m_serverText(std::move(serverText)) {}

} // namespace tallyscope
