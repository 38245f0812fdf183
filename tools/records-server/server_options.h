#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tallyscope {

// How the server answers for one file; by default with the file's bytes, its length
// announced and 200.
struct FileBehaviour {
    int status = 0;            // answer with this status and no file instead
    bool chunked = false;      // no length: chunked transfer encoding
    bool stall = false;        // headers and half of the body, then nothing more
    int dripIntervalMs = -1;   // the body in ten pieces, one every this many milliseconds
    int redirectHops = 0;      // redirect this often through /_hop/<n>/ before serving
    bool redirectLoop = false; // redirect to the same address for ever
    QString redirectTo;        // redirect once to this absolute URL
    bool invalidUtf8 = false;  // the text re-encoded as ISO-8859-1 and declared so
};

// The records server's command line.
struct ServerOptions {
    QString folder;
    quint16 port = 0;
    QString certificatePath;
    QString keyPath;
    QHash<QString, FileBehaviour> behaviours;

    FileBehaviour behaviourOf(const QString& fileName) const { return behaviours.value(fileName); }

    // Parses `arguments` (program name first); on failure yields nothing and sets `error`.
    static std::optional<ServerOptions> parse(const QStringList& arguments, QString* error);
};

} // namespace tallyscope
