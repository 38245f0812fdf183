/*
 * Turns the records server's command line into ServerOptions: the folder, the port, the TLS files,
 * and behaviours keyed by file name. Options written as FILE=VALUE go through splitAssignment and
 * a validator per option. Bare FILE options only set flags. Any invalid value ends parsing with
 * nothing returned and a message in `error`. --help also returns nothing, with the help text in
 * `error`.
 */
#include "server_options.h"

#include <QCommandLineParser>
#include <QDir>

namespace tallyscope {

namespace {

// "name=value" into its two halves; nothing when there is no "=" or a side is empty.
std::optional<std::pair<QString, QString>> splitAssignment(const QString& text) {
    // Splits at the first "=". For example, "a=b=c" gives "a" and "b=c". "=5" (at 0), "a=" (at the
    // last character) and text without "=" (at -1) are all rejected.
    const qsizetype at = text.indexOf(QLatin1Char('='));
    if (at <= 0 || at == text.size() - 1)
        return std::nullopt;
    return std::make_pair(text.left(at), text.mid(at + 1));
}

} // namespace

std::optional<ServerOptions> ServerOptions::parse(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves the year files of FOLDER on 127.0.0.1. GET /_requests yields the "
                       "number of requests per path as JSON."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("Folder holding the record-YYYY.tsv files."));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on (default: a free one)."),
                                  QStringLiteral("N"));
    const QCommandLineOption status(QStringLiteral("status"),
                                    QStringLiteral("Answer FILE with status CODE."),
                                    QStringLiteral("FILE=CODE"));
    const QCommandLineOption chunked(QStringLiteral("chunked"),
                                     QStringLiteral("Send FILE without a length (chunked)."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption stall(
        QStringLiteral("stall"),
        QStringLiteral("Send the headers and half of FILE, then nothing more."),
        QStringLiteral("FILE"));
    const QCommandLineOption slow(
        QStringLiteral("slow"),
        QStringLiteral("Send FILE in ten pieces, one every MS milliseconds."),
        QStringLiteral("FILE=MS"));
    const QCommandLineOption redirect(
        QStringLiteral("redirect"),
        QStringLiteral("Redirect FILE N times before serving it, or for ever with 'loop'."),
        QStringLiteral("FILE=N|loop"));
    const QCommandLineOption redirectTo(QStringLiteral("redirect-to"),
                                        QStringLiteral("Redirect FILE to the absolute URL."),
                                        QStringLiteral("FILE=URL"));
    const QCommandLineOption invalidUtf8(
        QStringLiteral("invalid-utf8"),
        QStringLiteral("Send FILE encoded as ISO-8859-1 and declared so: any non-ASCII "
                       "character becomes invalid UTF-8."),
        QStringLiteral("FILE"));
    const QCommandLineOption cert(QStringLiteral("cert"),
                                  QStringLiteral("Serve https with this PEM certificate."),
                                  QStringLiteral("PEM"));
    const QCommandLineOption key(QStringLiteral("key"),
                                 QStringLiteral("PEM private key of the certificate."),
                                 QStringLiteral("PEM"));
    parser.addOptions(
        {port, status, chunked, stall, slow, redirect, redirectTo, invalidUtf8, cert, key});

    // parse is used rather than process, so bad arguments come back as text instead of exiting the
    // program.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        *error = parser.helpText();
        return std::nullopt;
    }
    const QStringList positional = parser.positionalArguments();
    // The positional count is checked after --help, so help works without a FOLDER.
    if (positional.size() != 1) {
        *error = QStringLiteral("Expected exactly one FOLDER.\n") + parser.helpText();
        return std::nullopt;
    }

    ServerOptions options;
    // The folder is resolved against the working directory at the time of parsing.
    options.folder = QDir(positional.first()).absolutePath();
    if (parser.isSet(port)) {
        bool ok = false;
        // toUInt rejects signs and non-digits. Values above 65535 are refused, and 0 is kept,
        // meaning a free port.
        const uint value = parser.value(port).toUInt(&ok);
        if (!ok || value > 65535) {
            *error = QStringLiteral("Invalid --port: %1").arg(parser.value(port));
            return std::nullopt;
        }
        options.port = quint16(value);
    }
    options.certificatePath = parser.value(cert);
    options.keyPath = parser.value(key);
    // Both must be given or neither. A lone --cert or a lone --key is an error.
    if (options.certificatePath.isEmpty() != options.keyPath.isEmpty()) {
        *error = QStringLiteral("--cert and --key go together.");
        return std::nullopt;
    }

    // Applies every value of one option in turn, stopping at the first invalid one. Indexing
    // behaviours creates the file's entry on first use. A later value for the same file overwrites
    // an earlier one.
    auto assignments = [&](const QCommandLineOption& option, auto apply) {
        for (const QString& value : parser.values(option)) {
            const auto assignment = splitAssignment(value);
            if (!assignment || !apply(options.behaviours[assignment->first], assignment->second)) {
                *error = QStringLiteral("Invalid --%1: %2").arg(option.names().first(), value);
                return false;
            }
        }
        return true;
    };
    // Writes `out` only when the text is a number of 0 or more, so a rejected value leaves the
    // field at its default.
    auto nonNegativeNumber = [](const QString& text, int* out) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok && value >= 0)
            *out = value;
        return ok && value >= 0;
    };
    // The && chain stops at the first option that fails, leaving that option's message in `error`.
    const bool assigned =
        assignments(status,
                    [](FileBehaviour& behaviour, const QString& code) {
                        bool ok = false;
                        // The field is written before the range check, but a failure discards all
                        // the options anyway. For example, "404" passes and "42" is rejected.
                        behaviour.status = code.toInt(&ok);
                        return ok && behaviour.status >= 100 && behaviour.status <= 599;
                    }) &&
        assignments(slow,
                    [&](FileBehaviour& behaviour, const QString& ms) {
                        return nonNegativeNumber(ms, &behaviour.dripIntervalMs);
                    }) &&
        assignments(redirect,
                    [&](FileBehaviour& behaviour, const QString& hops) {
                        // Any value other than "loop" clears the loop flag. So a later FILE=3
                        // replaces an earlier FILE=loop.
                        behaviour.redirectLoop = hops == QLatin1String("loop");
                        return behaviour.redirectLoop ||
                               nonNegativeNumber(hops, &behaviour.redirectHops);
                    }) &&
        assignments(redirectTo, [](FileBehaviour& behaviour, const QString& url) {
            behaviour.redirectTo = url;
            return true;
        });
    if (!assigned)
        return std::nullopt;
    // The flag options take the bare file name, with no "=". They merge into the same entries as
    // the assignments above.
    for (const QString& file : parser.values(chunked))
        options.behaviours[file].chunked = true;
    for (const QString& file : parser.values(stall))
        options.behaviours[file].stall = true;
    for (const QString& file : parser.values(invalidUtf8))
        options.behaviours[file].invalidUtf8 = true;
    return options;
}

} // namespace tallyscope
