#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace tallyscope {

// A command line that cannot be run; what() says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One word of a command line as the tools read it: an operand (a file), an option without a
// value, or an option with its value.
struct CommandLineItem {
    enum class Kind { operand, flag, valued };
    Kind kind;
    QString name;  // the option as written before any '=', empty for an operand
    QString value; // the operand, or the option's value
};

// Splits a command line the way every tool of the project reads its own: "--" ends the options,
// "-" and words without a leading '-' are operands, a value follows its option as "--name=value"
// or as the next word. `flags` take no value; an option `takesValue` accepts takes one. Throws
// UsageError for any other option and for an option whose value is missing.
QList<CommandLineItem> readCommandLine(const QStringList& arguments, const QStringList& flags,
                                       const std::function<bool(const QString& name)>& takesValue);

} // namespace tallyscope
