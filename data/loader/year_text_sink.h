#pragma once

#include "data/cache/text_sink.h"
#include "data/records/usage_record.h"
#include "data/records/year_file_stream.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace tallyscope {

// Parses a year file's text as its pieces arrive onto the record list that the years of one
// load share; a restart drops the records of the text before. Notes what the text held, so a
// download can be told apart from a year file.
class YearTextSink final : public TextSink {
public:
    explicit YearTextSink(std::shared_ptr<RecordList> records);

    void restart() override;
    void expect(qint64 bytes) override;
    void take(QByteArrayView text) override;
    void finish() override;

    qint64 bytes() const noexcept { return m_bytes; }
    std::size_t recordCount() const noexcept { return m_records->size() - m_start; }
    // The last line ends with a line feed, as every line of a year file does; true when empty.
    bool endsWithLineFeed() const noexcept { return m_endsWithLineFeed; }

private:
    std::shared_ptr<RecordList> m_records;
    std::size_t m_start;
    std::optional<YearFileStream> m_stream;
    qint64 m_bytes = 0;
    bool m_endsWithLineFeed = true;
};

} // namespace tallyscope
