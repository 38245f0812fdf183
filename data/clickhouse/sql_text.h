#pragma once

#include <QByteArray>
#include <QStringView>

namespace tallyscope {

// The only ways a text reaches ClickHouse's SQL. Names of applications, systems and users
// never do in queries (those name keys by keyId); they do as literals where the names table
// is written, always through sqlString.

// `text` as a quoted string literal in UTF-8: a backslash and a quote are escaped, and so is
// every control character (\0, \n, \t, \xHH), so that the statement stays one line and no
// text can end the literal early.
QByteArray sqlString(QStringView text);

// `name` as a quoted identifier (a database's name), backquotes and backslashes escaped.
QByteArray sqlIdentifier(QStringView name);

} // namespace tallyscope
