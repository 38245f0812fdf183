/*
 * Runs an external records-server program as a child process for a test and talks to it over HTTP
 * on the loopback address. start() launches the program with the options followed by the folder
 * and blocks until the first output line arrives, then parses the base URL and port from it.
 * stop() kills the process, and the destructor calls it, so the server does not outlive the
 * object. requests() reads per-path request counts from the server's "/_requests" endpoint, and
 * requestedFiles() turns those paths into a sorted list of file names. baseUrl(), port() and
 * requests() only have meaning after start() has returned true.
 */
#pragma once

#include <QEventLoop>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tallyscope::testing {

// The records-server tool, started over a folder, stopped with the test.
class RecordsServerProcess {
public:
    explicit RecordsServerProcess(QString program)
        : m_program(std::move(program)) {}
    ~RecordsServerProcess() { stop(); }
    RecordsServerProcess(const RecordsServerProcess&) = delete;
    RecordsServerProcess& operator=(const RecordsServerProcess&) = delete;

    // Waits for the line that announces the address; false when it never comes.
    bool start(const QString& folder, QStringList options = {}) {
        // Stopping first lets start be called again on the same object: a server still running
        // from an earlier start is killed before the new one launches.
        stop();
        // The folder is appended after any options, so it is always the last argument.
        options << folder;
        m_process.start(m_program, options);
        if (!m_process.waitForStarted())
            return false;
        // canReadLine turns true only once a whole line, newline included, is buffered; each wait
        // gives up after 30 seconds without output, and a process that closes before writing a
        // line also ends here with false.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30'000))
                return false;
        }
        static const QRegularExpression ready(
            QStringLiteral("^listening on (https?://127\\.0\\.0\\.1:(\\d+))\n$"));
        const auto match = ready.match(QString::fromUtf8(m_process.readLine()));
        // On a failed match both captures are empty, so the base URL becomes empty and the port 0
        // while start returns false.
        m_baseUrl = match.captured(1);
        m_port = match.captured(2).toUShort();
        return match.hasMatch();
    }

    void stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QString baseUrl() const { return m_baseUrl; }
    quint16 port() const { return m_port; }

    // Requests so far by path, "/record-2025.tsv" and the like.
    QHash<QString, int> requests() const {
        // A local manager and a nested event loop make this a blocking call: the loop runs,
        // processing other queued events as well, until the reply finishes.
        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(m_baseUrl + "/_requests")));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        QHash<QString, int> counts;
        // A body that is not a JSON object gives an empty object and so an empty map; a value that
        // is not a number is stored as 0.
        const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            counts.insert(it.key(), it.value().toInt());
        reply->deleteLater();
        return counts;
    }

    QStringList requestedFiles() const {
        QStringList files;
        // mid(1) drops the leading "/", so "/record-2025.tsv" becomes "record-2025.tsv"; the
        // counts are discarded.
        for (const QString& path : requests().keys())
            files << path.mid(1);
        // QHash keys come in no fixed order, so sorting gives tests a stable list to compare.
        files.sort();
        return files;
    }

private:
    QString m_program;
    QProcess m_process;
    QString m_baseUrl;
    quint16 m_port = 0;
};

} // namespace tallyscope::testing
