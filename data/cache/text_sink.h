#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace tallyscope {

// Takes the text of a cached or downloaded file piece by piece, in order, on worker threads,
// one call at a time. Every piece is valid UTF-8, and no multi-byte sequence is cut between
// two pieces. A file that turns out unusable halfway (a copy that is not valid UTF-8, a download
// that fails) is followed by restart() and another text.
class TextSink {
public:
    virtual ~TextSink();

    // A text starts: whatever came before it is to be dropped.
    virtual void restart() = 0;
    // The text will have about this many bytes (a file's size, an announced length), so room
    // can be made at once. Only a hint: the text may be shorter or longer.
    virtual void expect(qint64 bytes);
    virtual void take(QByteArrayView text) = 0;
    // The text is complete.
    virtual void finish() = 0;
};

} // namespace tallyscope
