#pragma once

#include <QStringView>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tallyscope {

// Buffered UTF-8 JSON output to a stdio stream: everything goes through one byte buffer
// that is written out in large blocks, so millions of small values cost no stream calls.
class JsonWriter {
public:
    explicit JsonWriter(std::FILE* out);
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    // Appends raw JSON text (punctuation, literals, pre-escaped strings).
    void raw(std::string_view text);
    void integer(std::int64_t value);
    // Appends `text` as a quoted JSON string.
    void string(QStringView text);

    // Writes out what is buffered and flushes the stream; false when any write failed.
    bool finish();

    // Appends `text` to `out` as a quoted JSON string: quote and backslash escaped,
    // control characters as \uXXXX, everything else as UTF-8; an unpaired surrogate
    // becomes U+FFFD.
    static void appendString(std::string& out, QStringView text);

private:
    void spill();

    std::FILE* m_out;
    std::string m_buffer;
    bool m_failed = false;
};

} // namespace tallyscope
