#include "frame/tracing/orv_tracer_mixin.h"

#include <QStringList>

namespace tallyscope {

QString OrvTracerMixin::_contextOfApp(const QString& stackTrace) {
    const QStringList lines = stackTrace.split(u'\n');
    if (lines.size() <= 1) {
        return QStringLiteral("<unknown>");
    }
    const QStringList parts = lines.at(1).trimmed().split(u' ');
    if (parts.size() < 2) {
        return QStringLiteral("<unknown>");
    }
    return parts.at(parts.size() - 2);
}

QString OrvTracerMixin::operationName(const char* functionName) {
    const QString text = QString::fromUtf8(functionName);
    // The parameter list is the first "(" outside template arguments; the name is the last
    // space-separated word before it.
    int depth = 0;
    qsizetype open = -1;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size() && open < 0; ++i) {
        const QChar c = text.at(i);
        if (c == u'<') {
            ++depth;
        } else if (c == u'>') {
            --depth;
        } else if (depth == 0 && c == u'(') {
            open = i;
        } else if (depth == 0 && c == u' ') {
            start = i + 1;
        }
    }
    QString name = open < 0 ? text.mid(start) : text.mid(start, open - start);
    const QString projectNamespace = QStringLiteral("tallyscope::");
    if (name.startsWith(projectNamespace)) {
        name.remove(0, projectNamespace.size());
    }
    return name.isEmpty() ? QStringLiteral("<unknown>") : name;
}

void OrvTracerMixin::trace(const QLoggingCategory& logger, std::source_location caller) const {
    if (!logger.isInfoEnabled()) {
        return;
    }
    qCInfo(logger).noquote() << operationName(caller.function_name());
}

} // namespace tallyscope
