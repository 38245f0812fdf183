#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tallyscope {

// The status and the header fields of an HTTP response that decide how its body is framed,
// read one line at a time as they arrive. A status line starts a new response, so the heads
// of interim responses and redirects are forgotten.
class ResponseHead {
public:
    // One line of the head, its line end included or not.
    void addLine(QByteArrayView line);

    // The empty line that ends the head has arrived.
    bool isComplete() const noexcept { return m_complete; }
    // 0 until a status line has arrived.
    int status() const noexcept { return m_status; }
    // The reason phrase; HTTP/2 and later have none.
    const QString& reasonPhrase() const noexcept { return m_reasonPhrase; }
    // HTTP/1.x frames a body without length or chunks by closing the connection.
    bool isHttp1() const noexcept { return m_http1; }
    bool isSuccess() const noexcept { return m_status >= 200 && m_status <= 299; }
    // A redirect this client follows: 301, 302, 303, 307 or 308 with a Location.
    bool isRedirect() const;
    const QByteArray& location() const noexcept { return m_location; }

    // Transfer-Encoding is chunked: the body ends with its last, empty chunk.
    bool isChunked() const;
    // The announced length of a body that is not chunked; nothing when none was announced or
    // the announcement is unusable (see problem()).
    std::optional<qint64> contentLength() const;
    // The content codings in the order applied, "identity" left out, lower case.
    QByteArrayList contentCodings() const;
    // The media type of Content-Type in lower case, without parameters; empty when none.
    QByteArray mediaType() const;

    // Why the head cannot frame a body soundly (an invalid or conflicting Content-Length, a
    // transfer coding other than chunked), or an empty text.
    QString problem() const;

    // "HTTP status 404 Not Found"
    QString statusText() const;

private:
    int m_status = 0;
    QString m_reasonPhrase;
    bool m_http1 = false;
    bool m_complete = false;
    QByteArrayList m_contentLengths;
    QByteArrayList m_transferCodings;
    QByteArrayList m_contentCodings;
    QByteArray m_contentType;
    QByteArray m_location;
};

} // namespace tallyscope
