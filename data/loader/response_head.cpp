/*
 * Reads an HTTP response head line by line into its status and the fields that frame the body.
 * addLine resets all state on each status line and gathers Content-Length, Transfer-Encoding and
 * Content-Encoding values as lists. It marks the head complete on the empty line. problem() then
 * judges whether those lists frame a body soundly, and contentLength() gives a length only when
 * problem() finds no fault.
 */
#include "data/loader/response_head.h"

namespace tallyscope {

namespace {

// The comma-separated elements of a field value, trimmed, empty ones left out.
QByteArrayList listElements(QByteArrayView value, bool lowerCase) {
    QByteArrayList elements;
    // Repeated fields and comma lists add up, e.g. "Content-Length: 5, 5" yields two entries for
    // problem() to compare.
    for (const QByteArray& element : value.toByteArray().split(',')) {
        const QByteArray trimmed = element.trimmed();
        if (!trimmed.isEmpty())
            elements << (lowerCase ? trimmed.toLower() : trimmed);
    }
    return elements;
}

// A decimal Content-Length, digits only, that fits; nothing otherwise.
std::optional<qint64> parseLength(const QByteArray& text) {
    // A qint64 has at most 19 digits, and 18 digits always fit, so longer text is refused before
    // the loop could overflow.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

void ResponseHead::addLine(QByteArrayView line) {
    // With the line end removed, the blank line that ends the head arrives empty.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // A new status line discards everything gathered, so fields of an interim response or a
    // redirect never mix with the final one.
    if (line.startsWith("HTTP/")) {
        *this = ResponseHead();
        // "HTTP/1.1 200 OK", "HTTP/2 200"
        const QByteArray text = line.toByteArray();
        const qsizetype statusAt = text.indexOf(' ');
        m_http1 = text.startsWith("HTTP/1.");
        if (statusAt > 0) {
            const qsizetype reasonAt = text.indexOf(' ', statusAt + 1);
            // The status is the text between the first and second space, or up to the end when
            // there is none. "HTTP/2 200" gives 200, and a non-number gives 0.
            m_status = text.mid(statusAt + 1, reasonAt < 0 ? -1 : reasonAt - statusAt - 1).toInt();
            if (reasonAt > 0)
                m_reasonPhrase = QString::fromLatin1(text.mid(reasonAt + 1).trimmed());
        }
        return;
    }
    if (line.isEmpty()) {
        // An empty line before any status line leaves the head incomplete.
        m_complete = m_status != 0;
        return;
    }
    const qsizetype colon = line.indexOf(':');
    // A line with no colon, or with one at its start, is ignored.
    if (colon <= 0)
        return;
    const QByteArray name = line.first(colon).trimmed().toByteArray().toLower();
    const QByteArrayView value = line.sliced(colon + 1);
    if (name == "content-length")
        m_contentLengths << listElements(value, false);
    else if (name == "transfer-encoding")
        m_transferCodings << listElements(value, true);
    else if (name == "content-encoding")
        m_contentCodings << listElements(value, true);
    else if (name == "content-type")
        m_contentType = value.toByteArray().trimmed();
    else if (name == "location")
        m_location = value.toByteArray().trimmed();
}

bool ResponseHead::isRedirect() const {
    switch (m_status) {
    case 301:
    case 302:
    case 303:
    case 307:
    case 308:
        return !m_location.isEmpty();
    default:
        return false;
    }
}

bool ResponseHead::isChunked() const {
    return m_transferCodings == QByteArrayList{"chunked"};
}

std::optional<qint64> ResponseHead::contentLength() const {
    // Any transfer coding, chunked included, means the length does not frame the body.
    if (!m_transferCodings.isEmpty() || m_contentLengths.isEmpty() || !problem().isEmpty())
        return std::nullopt;
    // problem() has found every entry valid and equal, so the first stands for all.
    return parseLength(m_contentLengths.first());
}

QByteArrayList ResponseHead::contentCodings() const {
    QByteArrayList codings = m_contentCodings;
    // Every identity entry is dropped, e.g. "gzip, identity" becomes just "gzip".
    codings.removeAll("identity");
    return codings;
}

QByteArray ResponseHead::mediaType() const {
    const qsizetype parameters = m_contentType.indexOf(';');
    return (parameters < 0 ? m_contentType : m_contentType.first(parameters)).trimmed().toLower();
}

QString ResponseHead::problem() const {
    // Anything but exactly one "chunked" entry is unsupported, e.g. "gzip, chunked".
    if (!m_transferCodings.isEmpty() && !isChunked()) {
        return QStringLiteral("unsupported Transfer-Encoding \"%1\"")
            .arg(QString::fromLatin1(m_transferCodings.join(", ")));
    }
    // With chunks the length is ignored, as HTTP/1.1 has it.
    if (isChunked())
        return {};
    for (const QByteArray& length : m_contentLengths) {
        if (!parseLength(length))
            return QStringLiteral("invalid Content-Length \"%1\"").arg(QString::fromLatin1(length));
    }
    for (const QByteArray& length : m_contentLengths) {
        // Every length must equal the first: "10, 12" conflicts, while "10, 10" passes. The loop
        // above has already returned on any invalid entry, so both parses yield values.
        if (*parseLength(length) != *parseLength(m_contentLengths.first())) {
            return QStringLiteral("conflicting Content-Length values %1")
                .arg(QString::fromLatin1(m_contentLengths.join(", ")));
        }
    }
    return {};
}

QString ResponseHead::statusText() const {
    if (m_reasonPhrase.isEmpty())
        return QStringLiteral("HTTP status %1").arg(m_status);
    return QStringLiteral("HTTP status %1 %2").arg(m_status).arg(m_reasonPhrase);
}

} // namespace tallyscope
