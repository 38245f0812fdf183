#pragma once

#include "data/records/usage_record.h"
#include "data/records/year_file_parser.h"

#include <QByteArrayView>
#include <QFuture>

#include <deque>
#include <exception>
#include <memory>
#include <span>
#include <vector>

namespace tallyscope {

// Parses a year file that arrives piece by piece (read from a file or a pipe) into records,
// as parseYearFileUtf8 would parse the whole: the bytes are read into the stream's own
// buffer, every line they finish is parsed, and only an unfinished line is kept.
//
// So the stream holds one piece plus the line being read, and every byte is looked at once,
// however long its line. A line longer than a piece is decided as early as its bytes allow:
// once its sixth tab has arrived its record is made and the rest of the line is skipped
// unread, and a first field that can no longer be a time makes the line skipped at once, so
// neither an endless line of text nor endless extra fields cost memory. Only a line that
// still can be a record is held, and only up to YearFileParser::maxRecordBytes: a longer one
// makes no record and is skipped too.
//
// With more than one thread the finished lines gather into batches of batchBytes(), each parsed
// on the thread pool while the next is read, at most one batch per thread at a time; their
// records join the list in the order of the text, so the list is the same for any number of
// threads. The stream then holds a batch per thread besides the piece and the line.
class YearFileStream {
public:
    static constexpr qsizetype defaultPieceBytes = 64 * 1024;

    // Appends the records to `records`, which must outlive the stream. `threads`: 1 parses on
    // the calling thread as the bytes come; 0 takes one per core.
    explicit YearFileStream(RecordList& records, qsizetype pieceBytes = defaultPieceBytes,
                            RecordTexts& texts = RecordTexts::instance(), int threads = 1);
    // Waits for the batches still being parsed.
    ~YearFileStream();
    YearFileStream(const YearFileStream&) = delete;
    YearFileStream& operator=(const YearFileStream&) = delete;

    // Room for the next piece: at least pieceBytes.
    std::span<char> freeSpace();
    // `count` bytes were written to the start of freeSpace(); parses every line they finish
    // (with threads, once a batch is full). Throws what parsing throws (std::length_error when a
    // pool of texts is full), possibly for a batch of earlier pieces.
    void commit(qsizetype count);
    // Copies `bytes` in, a piece at a time, and parses them.
    void append(QByteArrayView bytes);
    // The end of the input: parses a last line that no line feed ended, and waits until every
    // record is in the list.
    void finish();

    qsizetype pieceBytes() const noexcept { return m_pieceBytes; }
    // The finished lines a batch gathers before it is parsed; 0 without threads.
    qsizetype batchBytes() const noexcept { return m_batchBytes; }
    // The size of the buffer, which grows only for a line that is not decided yet.
    qsizetype bufferBytes() const noexcept { return m_capacity; }

private:
    // The finished lines of one buffer, parsed on the pool.
    struct Batch {
        std::unique_ptr<char[]> bytes; // bufferBytes + 1
        qsizetype bufferBytes = 0;
        qsizetype size = 0;
        RecordList records;
        std::exception_ptr failure;
        QFuture<void> parsing;
    };

    void parseFinishedLines(char* begin, char* end);
    // Decides what it can about the unfinished line, which starts at m_lineStart.
    void holdUnfinishedLine();
    void examineLongLine();
    // Whether the first field, with `byte` added, can still become a time.
    bool isFirstFieldStillTime(char byte) noexcept;
    // The unfinished line, from `line` to its sixth tab at `sixthTab`, makes its record now.
    void addLineUpTo(char* line, char* sixthTab);
    void skipRestOfLine() noexcept;
    void forgetLine() noexcept;
    // Moves the buffer's finished lines to the pool as a batch, and the rest to a new buffer.
    void startBatch();
    // Appends the records of the batches that are done, in order; with `all`, waits for every one.
    void collectBatches(bool all);

    RecordList& m_records;
    const int m_threads;
    const qsizetype m_pieceBytes;
    const qsizetype m_batchBytes;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_capacity = 0; // one byte more stays free for a closing line feed
    YearFileParser m_parser;  // this thread's
    // One per thread, each batch's from its turn: a batch one round earlier has been collected.
    std::vector<std::unique_ptr<YearFileParser>> m_batchParsers;
    qsizetype m_lineStart = 0; // finished lines waiting for their batch come before it
    qsizetype m_size = 0;      // the unfinished line ends here
    bool m_skipping = false;
    // What examineLongLine found out about the unfinished line so far.
    qsizetype m_examined = 0;
    int m_tabs = 0;
    int m_timeCharacters = 0; // of the first field, outside white space
    bool m_inFraction = false;
    std::deque<std::unique_ptr<Batch>> m_batches; // in text order
    std::vector<std::unique_ptr<Batch>> m_spareBatches;
    std::vector<std::unique_ptr<char[]>> m_spareBuffers; // of m_spareBufferBytes + 1
    qsizetype m_spareBufferBytes = 0;
    std::size_t m_batchCount = 0; // ever started, for the parser of the next
};

} // namespace tallyscope
