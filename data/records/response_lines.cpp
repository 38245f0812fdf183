/*
 * Steps through the text line by line, skipping empty lines. For example, "a\n\nb" yields "a" and
 * then "b".
 */
#include "data/records/response_lines.h"

namespace tallyscope {

void ResponseLines::Iterator::advance() noexcept {
    while (!m_rest.isEmpty()) {
        const qsizetype feed = m_rest.indexOf(u'\n');
        // With no line feed left, the unterminated rest is the last line.
        if (feed < 0) {
            m_line = m_rest;
            m_rest = {};
            return;
        }
        m_line = m_rest.first(feed);
        m_rest = m_rest.sliced(feed + 1);
        if (!m_line.isEmpty()) {
            return;
        }
    }
    // Both views are empty at the end, matching a default-constructed end iterator.
    m_line = {};
    m_atEnd = true;
}

} // namespace tallyscope
