/*
 * Parses the records server's options, starts it and prints the listening URL. It exits with 2 on
 * bad arguments, --help included, and with 1 when the server cannot start.
 */
#include "records_server.h"
#include "server_options.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString error;
    const std::optional<tallyscope::ServerOptions> options =
        tallyscope::ServerOptions::parse(QCoreApplication::arguments(), &error);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    const bool secure = !options->certificatePath.isEmpty();
    tallyscope::RecordsServer server(*options);
    // A port of 0 means failure, and start then fills `error`.
    const quint16 port = server.start(&error);
    if (port == 0) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The one line callers wait for before they send requests.
    std::printf("listening on %s://127.0.0.1:%u\n", secure ? "https" : "http", unsigned(port));
    // Flushed at once, because stdout on a pipe is block-buffered and the caller would otherwise
    // not see the line.
    std::fflush(stdout);
    return app.exec();
}
