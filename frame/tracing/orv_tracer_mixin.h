#pragma once

#include <QLoggingCategory>
#include <QString>

#include <source_location>

namespace tallyscope {

// Mixed into models that log which of their operations ran.
class OrvTracerMixin {
public:
    // The calling operation's name from a stack trace in the host's form: one frame per line,
    // "#n", the qualified name and the source location in parentheses, the first line being the
    // tracer itself. "<unknown>" for a trace of at most one line or a second line of one part.
    // trace() does not need it: it knows its caller from the source location.
    static QString _contextOfApp(const QString& stackTrace);

    // The qualified name of a function as a compiler's function name spells it, without return
    // type, parameters and the project namespace: "OrvLocaleModel::initLocale".
    static QString operationName(const char* functionName);

protected:
    ~OrvTracerMixin() = default;

    // Logs the name of the calling operation (operationName of the caller's function name) at
    // info level when the logger accepts info.
    void trace(const QLoggingCategory& logger,
               std::source_location caller = std::source_location::current()) const;
};

} // namespace tallyscope
