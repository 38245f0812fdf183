#include "json_writer.h"

#include <charconv>

namespace tallyscope {

namespace {

constexpr std::size_t spillAt = std::size_t(1) << 20;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

JsonWriter::JsonWriter(std::FILE* out)
    : m_out(out) {
    m_buffer.reserve(spillAt + 4096);
}

void JsonWriter::raw(std::string_view text) {
    m_buffer += text;
    if (m_buffer.size() >= spillAt) {
        spill();
    }
}

void JsonWriter::integer(std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    raw(std::string_view(digits, std::size_t(end - digits)));
}

void JsonWriter::string(QStringView text) {
    appendString(m_buffer, text);
    if (m_buffer.size() >= spillAt) {
        spill();
    }
}

bool JsonWriter::finish() {
    spill();
    if (std::fflush(m_out) != 0 || std::ferror(m_out)) {
        m_failed = true;
    }
    return !m_failed;
}

void JsonWriter::spill() {
    if (!m_buffer.empty() &&
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_out) != m_buffer.size()) {
        m_failed = true;
    }
    m_buffer.clear();
}

void JsonWriter::appendString(std::string& out, QStringView text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*p++) - 0xDC00));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, c);
        }
    }
    out += '"';
}

} // namespace tallyscope
