#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <utility>

namespace tallyscope::testing {

struct LogLine {
    QtMsgType type;
    QString category;
    QString message;
};

// Collects log lines while it lives: every line, or with a category only that category's, the
// others going on to the handler installed before, which is restored afterwards.
class LogCapture {
public:
    explicit LogCapture(QByteArray category = {}) {
        lines().clear();
        filter() = std::move(category);
        previous() = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() {
        qInstallMessageHandler(previous());
        filter().clear();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines collected, in order; they stay readable after the capture ends.
    static QList<LogLine>& lines() {
        static QList<LogLine> captured;
        return captured;
    }

    static QStringList messages() {
        QStringList result;
        for (const LogLine& line : lines()) {
            result << line.message;
        }
        return result;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (filter().isEmpty() || filter() == context.category) {
            lines().append({type, QString::fromUtf8(context.category), message});
        } else if (previous() != nullptr) {
            previous()(type, context, message);
        }
    }

    static QByteArray& filter() {
        static QByteArray category;
        return category;
    }

    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
};

} // namespace tallyscope::testing
