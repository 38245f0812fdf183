/*
 * Both quoting functions share one escaper that walks the UTF-8 bytes. Multi-byte characters pass
 * through untouched because all of their bytes are 0x80 or above, so only ASCII bytes are
 * rewritten.
 */
#include "data/clickhouse/sql_text.h"

namespace tallyscope {

namespace {

QByteArray quoted(QStringView text, char quote) {
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() + 2);
    out += quote;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Backslash, NUL, newline, carriage return and tab get named escapes. Other control bytes
        // and DEL become \xHH, so byte 0x01 gives \x01 and 0x7F gives \x7F.
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\0':
            out += "\\0";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Only the quote chosen by the caller is escaped: a backquote passes as is inside a
            // string literal, and so does an apostrophe inside an identifier.
            if (c == quote) {
                out += '\\';
                out += c;
            } else if (byte < 0x20 || byte == 0x7F) {
                static constexpr char hex[] = "0123456789ABCDEF";
                out += "\\x";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += quote;
    return out;
}

} // namespace

QByteArray sqlString(QStringView text) {
    return quoted(text, '\'');
}

QByteArray sqlIdentifier(QStringView name) {
    return quoted(name, '`');
}

} // namespace tallyscope
