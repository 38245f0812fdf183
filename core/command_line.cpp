/*
 * Turns an argument list into ordered operand, flag and valued-option items in one left-to-right
 * pass, throwing UsageError at the first option it cannot place.
 */
#include "core/command_line.h"

namespace tallyscope {

QList<CommandLineItem> readCommandLine(const QStringList& arguments, const QStringList& flags,
                                       const std::function<bool(const QString& name)>& takesValue) {
    QList<CommandLineItem> items;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (optionsEnded || arg == u"-" || !arg.startsWith(u'-')) {
            items.append({CommandLineItem::Kind::operand, {}, arg});
            continue;
        }
        if (arg == u"--") {
            optionsEnded = true;
            continue;
        }
        // Flags match the whole word, so "--flag=x" is not a flag and goes on to takesValue with
        // the name "--flag".
        if (flags.contains(arg)) {
            items.append({CommandLineItem::Kind::flag, arg, {}});
            continue;
        }
        const qsizetype equals = arg.indexOf(u'=');
        const QString name = equals < 0 ? arg : arg.first(equals);
        if (!takesValue(name)) {
            throw UsageError("unknown option '" + arg.toStdString() + "'");
        }
        QString value;
        if (equals >= 0) {
            value = arg.sliced(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next word becomes the value whatever it looks like: ["--out", "--", "a"] gives
            // out = "--" and the operand a.
            value = arguments[++i];
        } else {
            throw UsageError(name.toStdString() + " needs a value");
        }
        items.append({CommandLineItem::Kind::valued, name, value});
    }
    return items;
}

} // namespace tallyscope
