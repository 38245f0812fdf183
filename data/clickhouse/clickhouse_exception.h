#pragma once

#include <QString>

#include <stdexcept>

namespace tallyscope {

// A ClickHouse server that could not be reached or refused a statement; what() is a message
// for people: the server (without credentials) and what went wrong, in the server's own
// words when it gave them.
class ClickHouseException : public std::runtime_error {
public:
    // `serverText`: what the server said (its error message), or empty.
    ClickHouseException(const QString& message, QString serverText = {});

    QString message() const { return QString::fromUtf8(what()); }
    const QString& serverText() const noexcept { return m_serverText; }

private:
    QString m_serverText;
};

} // namespace tallyscope
