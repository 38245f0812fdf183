#pragma once

#include "data/records/usage_record.h"
#include "data/records/year_file_parser.h"

#include <QByteArrayView>

#include <memory>
#include <span>

namespace tallyscope {

// Parses a year file that arrives piece by piece (read from a file or a pipe) into records,
// as parseYearFileUtf8 would parse the whole: the bytes are read into the stream's own
// buffer, every line they finish is parsed at once, and only an unfinished line is kept.
//
// So the stream holds one piece plus the line being read, and every byte is looked at once,
// however long its line. A line longer than a piece is decided as early as its bytes allow:
// once its sixth tab has arrived its record is made and the rest of the line is skipped
// unread, and a first field that can no longer be a time makes the line skipped at once, so
// neither an endless line of text nor endless extra fields cost memory. Only a line that
// still can be a record is held, and only up to YearFileParser::maxRecordBytes: a longer one
// makes no record and is skipped too.
class YearFileStream {
public:
    static constexpr qsizetype defaultPieceBytes = 64 * 1024;

    // Appends the records to `records`, which must outlive the stream.
    explicit YearFileStream(RecordList& records, qsizetype pieceBytes = defaultPieceBytes,
                            RecordTexts& texts = RecordTexts::instance());

    // Room for the next piece: at least pieceBytes.
    std::span<char> freeSpace();
    // `count` bytes were written to the start of freeSpace(); parses every line they finish.
    void commit(qsizetype count);
    // Copies `bytes` in, a piece at a time, and parses them.
    void append(QByteArrayView bytes);
    // The end of the input: parses a last line that no line feed ended.
    void finish();

    qsizetype pieceBytes() const noexcept { return m_pieceBytes; }
    // The size of the buffer, which grows only for a line that is not decided yet.
    qsizetype bufferBytes() const noexcept { return m_capacity; }

private:
    // Decides what it can about the unfinished line at the buffer's start.
    void holdUnfinishedLine();
    void examineLongLine();
    // Whether the first field, with `byte` added, can still become a time.
    bool isFirstFieldStillTime(char byte) noexcept;
    void skipRestOfLine() noexcept;
    void forgetLine() noexcept;

    RecordList& m_records;
    YearFileParser m_parser;
    const qsizetype m_pieceBytes;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_capacity = 0;
    qsizetype m_size = 0; // the unfinished line at the buffer's start
    bool m_skipping = false;
    // What examineLongLine found out about the unfinished line so far.
    qsizetype m_examined = 0;
    int m_tabs = 0;
    int m_timeCharacters = 0; // of the first field, outside white space
    bool m_inFraction = false;
};

} // namespace tallyscope
