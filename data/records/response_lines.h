#pragma once

#include <QStringView>

#include <cstddef>
#include <iterator>

namespace tallyscope {

// The lines of a year file's text, in file order, read lazily: the text is cut at
// every line feed and lines of zero length are left out. A line keeps everything
// else, a trailing carriage return included. The text must outlive the sequence.
class ResponseLines {
public:
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = QStringView;
        using difference_type = std::ptrdiff_t;
        using pointer = const QStringView*;
        using reference = const QStringView&;

        Iterator() = default;
        reference operator*() const noexcept { return m_line; }
        pointer operator->() const noexcept { return &m_line; }
        Iterator& operator++() noexcept {
            advance();
            return *this;
        }
        Iterator operator++(int) noexcept {
            Iterator before = *this;
            advance();
            return before;
        }
        // Only whether both are at the end counts, as for any input iterator.
        friend bool operator==(const Iterator& a, const Iterator& b) noexcept {
            return a.m_atEnd == b.m_atEnd;
        }

    private:
        friend class ResponseLines;
        explicit Iterator(QStringView text) noexcept
            : m_rest(text)
            , m_atEnd(false) {
            advance();
        }
        void advance() noexcept;

        QStringView m_rest;
        QStringView m_line;
        bool m_atEnd = true;
    };

    explicit ResponseLines(QStringView text) noexcept
        : m_text(text) {}
    Iterator begin() const noexcept { return Iterator(m_text); }
    Iterator end() const noexcept { return Iterator(); }

private:
    QStringView m_text;
};

inline ResponseLines splitResponseLines(QStringView text) noexcept {
    return ResponseLines(text);
}

} // namespace tallyscope
