#pragma once

#include "data/records/usage_record.h"

#include <QFuture>
#include <QtGlobal>

#include <vector>

namespace tallyscope {

// A stretch of a view's runs, as a RunList hands it out.
struct RunPage {
    qint64 offset = 0; // the place of the first run in the list
    std::vector<UsageRecord> runs;
};

// The runs of one view in one order, as ViewSource::runs answers: how many there are, and any
// stretch of them on request. A snapshot: its size and order stay as they were when it was
// made.
//
// What every implementation keeps to, a remote one in particular:
// - size() is known when the list is handed out: the source counts the view first.
// - rows(offset, count) answers the runs [offset, offset + count) that exist, in the list's
//   order (RunOrder), asynchronously; a stretch past the end is cut short, an offset at or past
//   the end gives no runs. The future may fail (ViewSourceException: what() is shown) and the
//   caller may cancel it, after which the list should skip the work.
// - Readers mostly go forward from where they read last: the runs table asks for the pages
//   around what it shows and the page after them, the export page after page from 0 to the end.
//   A remote list serves that by keyset paging, never by OFFSET scans: the order is total, so
//   the sort key of a page's last run (the key, the time and the run's identity) is where the
//   next page starts ("WHERE (key, time, id) > (...) ORDER BY ... LIMIT n" in the list's
//   directions). For a jump far from every key it knows (the scroll bar dragged to the middle)
//   it may first fetch the sort keys of every k-th run (one narrow query) and start from the
//   nearest. It fetches bigger pages than asked when that is cheaper and keeps a few.
// - In memory the list holds the record positions in order (4 bytes a run, or none for the
//   runs of a range by time) and no text: a page's records carry the interned ids, as do a
//   remote list's records, whose texts it interns.
// - Call a list from the thread that made its source; its futures finish on any thread. A list
//   may outlive its source.
class RunList {
public:
    virtual ~RunList();

    virtual qint64 size() const = 0;
    virtual QFuture<RunPage> rows(qint64 offset, qint64 count) = 0;
};

} // namespace tallyscope
