#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <optional>

namespace tallyscope {

// Text held as its UTF-8 bytes, which are always valid UTF-8. Year files travel from the
// server through the cache to the parser in this form, so a large file is never decoded into
// a QString nor encoded back. A leading byte-order mark is part of the text like any other
// character.
class Utf8Text {
public:
    // The empty text.
    Utf8Text() = default;

    // `bytes` as text: the very same bytes, shared and not copied, when they are valid UTF-8;
    // otherwise a copy with every invalid sequence replaced by U+FFFD (EF BF BD), exactly as
    // QStringDecoder (stateless) replaces them, a sequence cut off at the end included.
    static Utf8Text lenient(QByteArray bytes);

    // `bytes` as text, shared and not copied, or nothing when they are not valid UTF-8.
    static std::optional<Utf8Text> strict(QByteArray bytes);

    // `text` as UTF-8, encoded as QString::toUtf8 does (an unpaired surrogate becomes '?').
    static Utf8Text fromString(QStringView text);

    // The text decoded; a leading byte-order mark is kept as U+FEFF.
    QString toString() const;

    const QByteArray& bytes() const noexcept { return m_bytes; }
    bool isEmpty() const noexcept { return m_bytes.isEmpty(); }

    friend bool operator==(const Utf8Text& a, const Utf8Text& b) noexcept {
        return a.m_bytes == b.m_bytes;
    }

private:
    explicit Utf8Text(QByteArray bytes) noexcept
        : m_bytes(std::move(bytes)) {}

    QByteArray m_bytes;
};

// The decoder Utf8Text reads bytes with. Stateless: a sequence cut off at the end counts as
// invalid instead of being held back for more input that never comes. An initial byte-order
// mark is kept, not swallowed.
QStringDecoder utf8Decoder();

// The end of the piece of `bytes` that starts at `begin`, for handling large bytes about
// `pieceBytes` at a time: just after the last line feed within `pieceBytes`, else just after
// the next one, else the end. A line feed is never part of a multi-byte sequence and always
// ends an unfinished one, so each piece decodes exactly as it would within the whole, and no
// line is split between pieces.
qsizetype linePieceEnd(QByteArrayView bytes, qsizetype begin, qsizetype pieceBytes) noexcept;

// The length of `bytes` without the multi-byte sequence that their last bytes start but do not
// finish, if any. Text handled a piece at a time, each piece cut there and the rest put before
// the next one, is checked and repaired exactly as it would be in one piece: a decoder is
// never in the middle of a sequence where the next one starts.
qsizetype utf8PieceEnd(QByteArrayView bytes) noexcept;

} // namespace tallyscope
