/*
 * Runs a private clickhouse-server for tests: launch() fills the config template with the folder,
 * two loopback ports picked at construction and optional shard entries, then starts the program;
 * waitUntilAnswering() polls its HTTP /ping until it answers or a minute passes. start() runs the
 * two in turn, while calling launch() on several objects before waiting on each lets servers boot
 * side by side. Each failing step leaves its reason in failure(), and stop(), also run by the
 * destructor, kills the process.
 */
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace tallyscope::testing {

// A clickhouse-server of its own on loopback: its configuration (tools/clickhouse, a small
// server) and data in a folder of the caller's, free ports, killed with the object. Several
// make a cluster: a server given the TCP ports of the cluster's shards serves the cluster
// "tallyscope_test" over them.
class ClickHouseServerProcess {
public:
    static constexpr const char* clusterName = "tallyscope_test";

    // Ports are chosen once per object, so a relaunch reuses them.
    ClickHouseServerProcess()
        : m_httpPort(freePort())
        , m_tcpPort(freePort()) {}
    ~ClickHouseServerProcess() { stop(); }
    ClickHouseServerProcess(const ClickHouseServerProcess&) = delete;
    ClickHouseServerProcess& operator=(const ClickHouseServerProcess&) = delete;

    // The server program: clickhouse-server, or the single clickhouse binary of newer releases.
    static QStringList program() {
        const QStringList places{QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                 QStringLiteral("/usr/local/bin")};
        // Looks on PATH first, then in the usual system folders, which PATH may not include.
        for (const QString& name : {QStringLiteral("clickhouse-server")}) {
            QString found = QStandardPaths::findExecutable(name);
            if (found.isEmpty())
                found = QStandardPaths::findExecutable(name, places);
            if (!found.isEmpty())
                return {found};
        }
        const QString single = QStandardPaths::findExecutable(QStringLiteral("clickhouse"), places);
        // The single binary takes the server role as its first argument; the config flag is
        // appended after it at start.
        return single.isEmpty() ? QStringList() : QStringList{single, QStringLiteral("server")};
    }

    // Starts the server in `folder` and waits until it answers; false, with failure() saying
    // why, when it does not within a minute.
    bool start(const QString& folder, const QList<quint16>& shardTcpPorts = {}) {
        return launch(folder, shardTcpPorts) && waitUntilAnswering();
    }

    // The two halves of start(), for starting several servers side by side.
    bool launch(const QString& folder, const QList<quint16>& shardTcpPorts = {}) {
        // A relaunch first kills any server this object already runs, since it would hold the same
        // ports.
        stop();
        m_folder = folder;
        const QStringList command = program();
        if (command.isEmpty()) {
            m_failure = QStringLiteral("clickhouse-server is not installed (tools/setup.sh "
                                       "installs it)");
            return false;
        }
        QDir().mkpath(folder + QStringLiteral("/log"));
        QString shards;
        for (const quint16 port : shardTcpPorts) {
            shards += QStringLiteral("<shard><replica><host>127.0.0.1</host><port>%1</port>"
                                     "</replica></shard>")
                          .arg(port);
        }
        // With no shard ports the placeholder is replaced by nothing, so the server defines no
        // cluster.
        const QString remote =
            shards.isEmpty()
                ? QString()
                : QStringLiteral("<%1>%2</%1>").arg(QLatin1String(clusterName), shards);
        QString config = readTemplate(QStringLiteral("config.xml.in"));
        config.replace(QStringLiteral("@ROOT@"), folder)
            .replace(QStringLiteral("@HTTP_PORT@"), QString::number(m_httpPort))
            .replace(QStringLiteral("@TCP_PORT@"), QString::number(m_tcpPort))
            .replace(QStringLiteral("@REMOTE_SERVERS@"), remote);
        // write() refuses empty text, so a template that could not be read fails here too.
        if (!write(folder + QStringLiteral("/config.xml"), config) ||
            !write(folder + QStringLiteral("/users.xml"),
                   readTemplate(QStringLiteral("users.xml")))) {
            m_failure = QStringLiteral("cannot write the configuration into %1").arg(folder);
            return false;
        }
        // Merged channels let readAll() report whatever the server printed when it ends early.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setWorkingDirectory(folder);
        m_process.start(command.first(),
                        command.mid(1)
                            << QStringLiteral("--config-file=%1/config.xml").arg(folder));
        // This only confirms the process began; answering is checked separately.
        if (!m_process.waitForStarted()) {
            m_failure = m_process.errorString();
            return false;
        }
        return true;
    }

    bool waitUntilAnswering() {
        QElapsedTimer waited;
        waited.start();
        // Each round checks for an exit first, so a server that dies fails at once with its output
        // and log tail instead of after the full minute.
        while (waited.elapsed() < 60'000) {
            if (m_process.state() == QProcess::NotRunning) {
                m_failure = QStringLiteral("clickhouse-server ended: %1 %2")
                                .arg(QString::fromUtf8(m_process.readAll()), logTail());
                return false;
            }
            if (answers())
                return true;
            QThread::msleep(100);
        }
        m_failure =
            QStringLiteral("clickhouse-server did not answer within a minute: %1").arg(logTail());
        // A server that never answered is killed so it does not keep its ports and folder.
        stop();
        return false;
    }

    void stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_httpPort); }
    quint16 httpPort() const { return m_httpPort; }
    quint16 tcpPort() const { return m_tcpPort; }
    QString failure() const { return m_failure; }

private:
    static quint16 freePort() {
        QTcpServer server;
        // Listening without a port lets the system pick a free one; the listener closes on return,
        // leaving the number for the server to bind.
        server.listen(QHostAddress::LocalHost);
        return server.serverPort();
    }

    static QString readTemplate(const QString& name) {
        // The macro is a string literal, joined with the slash at compile time.
        QFile file(QStringLiteral(CLICKHOUSE_CONFIG_DIR "/") + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static bool write(const QString& path, const QString& text) {
        QFile file(path);
        // Comparing bytes written with the encoded size reports a short write as failure.
        return !text.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(text.toUtf8()) == text.toUtf8().size();
    }

    bool answers() const {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_httpPort);
        if (!socket.waitForConnected(1000))
            return false;
        // HTTP/1.0 makes the server close the connection after replying, so the read loop ends on
        // close or after 2 s without data.
        socket.write("GET /ping HTTP/1.0\r\n\r\n");
        QByteArray answer;
        while (socket.waitForReadyRead(2000))
            answer += socket.readAll();
        answer += socket.readAll();
        // A healthy reply is an HTTP/1.x status line with 200 and a body ending in "Ok." and a
        // newline.
        return answer.startsWith("HTTP/1.") && answer.contains(" 200 ") && answer.endsWith("Ok.\n");
    }

    QString logTail() const {
        QFile log(m_folder + QStringLiteral("/log/error.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        const QByteArray text = log.readAll();
        // Only the last 2000 bytes are kept, so failure messages stay short.
        return QString::fromUtf8(text.right(2000));
    }

    QProcess m_process;
    quint16 m_httpPort;
    quint16 m_tcpPort;
    QString m_folder;
    QString m_failure;
};

} // namespace tallyscope::testing
