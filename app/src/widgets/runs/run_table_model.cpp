/*
 * Shows a view's runs as a Qt table model whose rows are read lazily. setView and sort go through
 * request, which asks the ViewSource for a RunList off the UI thread; only the answer to the
 * latest ticket reaches adopt, which resets the model onto the new list. data reaches a row
 * through run and page: at most keptPages pages are cached in m_pages, the least recently used is
 * evicted, and fetch fills a page at once or later through arrived, which checks m_generation so
 * pages of a replaced list are dropped. rowsText and linesOf build tab-separated text from any row
 * ranges, and text caches each dimension's strings per StringId.
 */
#include "widgets/runs/run_table_model.h"

#include "core/failure_text.h"
#include "data/aggregates/run_csv.h"
#include "widgets/runs/when_finished.h"

#include <QMetaObject>
#include <QPromise>

#include <algorithm>
#include <exception>
#include <limits>

namespace tallyscope {

namespace {

// "2024-03-05 10:00:00" in the run's own frame, the fraction of a second when there is one
// (trailing zeros dropped), and " UTC" after a UTC time.
QString shownTime(Timestamp time) {
    char text[maxIsoTimeLength];
    std::size_t length = writeIsoTime(text, time, false);
    // Without the microseconds when they are all zero, else without their trailing zeros.
    while (text[length - 1] == '0') {
        --length;
    }
    if (text[length - 1] == '.') {
        --length;
    }
    QString shown = QString::fromLatin1(text, qsizetype(length));
    // The ISO separator between date and time is shown as a space.
    shown[shown.indexOf(u'T')] = u' ';
    if (time.isUtc()) {
        shown += QStringLiteral(" UTC");
    }
    return shown;
}

// The form used for plainRole and the copied text, with writeIsoTime's third argument true instead
// of false.
QString plainTime(Timestamp time) {
    char text[maxIsoTimeLength];
    return QString::fromLatin1(text, qsizetype(writeIsoTime(text, time, true)));
}

} // namespace

RunTableModel::RunTableModel(QObject* parent)
    : QAbstractTableModel(parent) {
    // Never more: a page handed out stays where it is while another is added.
    m_pages.reserve(keptPages);
}

// Outstanding list and page requests are cancelled, since no answer to them can be used once the
// model is gone.
RunTableModel::~RunTableModel() {
    if (m_pending.isValid() && !m_pending.isFinished()) {
        m_pending.cancel();
    }
    for (Page& page : m_pages) {
        if (page.pending.isValid() && !page.pending.isFinished()) {
            page.pending.cancel();
        }
    }
}

// A new view always starts from the default RunOrder; the old order is not carried over.
void RunTableModel::setView(std::shared_ptr<ViewSource> source, RecordFilter filter) {
    m_source = std::move(source);
    m_filter = std::move(filter);
    request({m_filter, RunOrder{}});
}

qint64 RunTableModel::runCount() const {
    return m_list ? m_list->size() : 0;
}

void RunTableModel::setHeaders(QStringList titles, QStringList toolTips) {
    m_titles = std::move(titles);
    m_toolTips = std::move(toolTips);
    // Every column's header is refreshed, 0 through dimensionCount.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Dimension d sits in column d + 1, so dimension 2 is column 3; no key means the time column.
int RunTableModel::columnOf(const RunOrder& order) {
    return order.key ? 1 + int(*order.key) : timeColumn;
}

// The inverse of columnOf: column 3 gives Dimension 2, and column 0 or any column out of range
// leaves the key empty, which orders by time.
RunOrder RunTableModel::orderOf(int column, Qt::SortOrder direction) {
    RunOrder order;
    if (column > timeColumn && column <= int(dimensionCount)) {
        order.key = Dimension(column - 1);
    }
    order.descending = direction == Qt::DescendingOrder;
    return order;
}

int RunTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    // Qt rows are int, so the count is capped; runCount still gives the full number.
    return int(std::min<qint64>(runCount(), std::numeric_limits<int>::max()));
}

int RunTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1 + int(dimensionCount);
}

QVariant RunTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The tool tip repeats the display text, so a name cut off by eliding can still be read.
    if (role != Qt::DisplayRole && role != plainRole && role != Qt::ToolTipRole) {
        return {};
    }
    // A null run means its page is still on its way or failed; the cell stays empty until arrived
    // signals dataChanged.
    const UsageRecord* shown = run(index.row());
    if (shown == nullptr) {
        return {};
    }
    if (index.column() == timeColumn) {
        return role == plainRole ? plainTime(shown->timestamp()) : shownTime(shown->timestamp());
    }
    const std::size_t dimension = std::size_t(index.column() - 1);
    return text(dimension, dimensions[dimension].idOf(*shown));
}

QVariant RunTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (role) {
    case Qt::DisplayRole:
        return m_titles.value(section);
    case Qt::ToolTipRole:
        return m_toolTips.value(section);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::InitialSortOrderRole:
        // Time newest first, names from A.
        return int(section == timeColumn ? Qt::DescendingOrder : Qt::AscendingOrder);
    default:
        return {};
    }
}

// Ignored until setView has given a source.
void RunTableModel::sort(int column, Qt::SortOrder order) {
    if (!m_source || column < 0 || column >= columnCount()) {
        return;
    }
    request({m_filter, orderOf(column, order)});
}

void RunTableModel::request(RunsRequest request) {
    if (m_pending.isValid() && !m_pending.isFinished()) {
        m_pending.cancel();
    }
    // Read before m_pending is replaced, so busyChanged(true) is emitted only when going from idle
    // to busy.
    const bool wasBusy = isBusy();
    // The ticket lets a superseded request's callback, which may still run after cancel, see that
    // a newer request exists and do nothing.
    const std::uint64_t ticket = ++m_requests;
    m_pending = m_source->runs(request);
    whenFinished(
        m_pending, this,
        [this, ticket, order = request.order](const QFuture<std::shared_ptr<RunList>>& done) {
            if (ticket != m_requests) {
                return;
            }
            // Cleared first so isBusy is false by the time failed or busyChanged(false) is
            // emitted; on failure the old list and rows stay.
            m_pending = {};
            try {
                adopt(done.result(), order);
            } catch (...) {
                Q_EMIT failed(failureText(std::current_exception()));
            }
            Q_EMIT busyChanged(false);
        });
    if (!wasBusy) {
        Q_EMIT busyChanged(true);
    }
}

void RunTableModel::adopt(std::shared_ptr<RunList> list, RunOrder order) {
    beginResetModel();
    // Cached pages index into the old list, so all are cancelled and dropped inside the reset.
    for (Page& page : m_pages) {
        if (page.pending.isValid() && !page.pending.isFinished()) {
            page.pending.cancel();
        }
    }
    m_pages.clear();
    m_list = std::move(list);
    m_order = order;
    // Page requests still in flight carry the old generation, and arrived discards them.
    ++m_generation;
    endResetModel();
    // Emitted after the reset, so listeners read the new count and order().
    Q_EMIT listChanged();
}

const UsageRecord* RunTableModel::run(int row) const {
    if (!m_list || row < 0) {
        return nullptr;
    }
    // Row 600 falls in page 2 (rows 512 to 767), at index 600 minus that page's offset.
    const Page& found = page(row / pageRows);
    if (!found.rows) {
        return nullptr;
    }
    const std::size_t at = std::size_t(row - found.rows->offset);
    return at < found.rows->runs.size() ? &found.rows->runs[at] : nullptr;
}

// Const, but fills the mutable cache: a hit only refreshes lastUse, and a miss takes a new slot or
// evicts the least recently used page, cancelling its request first.
RunTableModel::Page& RunTableModel::page(qint64 index) const {
    for (Page& kept : m_pages) {
        if (kept.index == index) {
            kept.lastUse = ++m_uses;
            return kept;
        }
    }
    Page* slot = nullptr;
    if (m_pages.size() < keptPages) {
        slot = &m_pages.emplace_back();
    } else {
        slot = &*std::min_element(m_pages.begin(), m_pages.end(), [](const Page& a, const Page& b) {
            return a.lastUse < b.lastUse;
        });
        if (slot->pending.isValid() && !slot->pending.isFinished()) {
            slot->pending.cancel();
        }
        *slot = Page{};
    }
    slot->index = index;
    slot->lastUse = ++m_uses;
    fetch(*slot, true);
    return *slot;
}

void RunTableModel::fetch(Page& slot, bool ahead) const {
    // A page asks for pageRows runs from index * pageRows; page 3 asks for rows 768 onwards.
    QFuture<RunPage> rows = m_list->rows(slot.index * pageRows, pageRows);
    // An in-memory list answers at once, so the page is filled before data() returns.
    if (rows.isFinished()) {
        try {
            slot.rows = rows.result();
        } catch (...) {
            // The page stays empty until it leaves the cache; the failure is said once.
            slot.rows = RunPage{slot.index * pageRows, {}};
            const QString message = failureText(std::current_exception());
            auto* self = const_cast<RunTableModel*>(this);
            // Queued, so failed is not emitted from inside the data() call that triggered the
            // fetch.
            QMetaObject::invokeMethod(
                self, [self, message] { Q_EMIT self->failed(message); }, Qt::QueuedConnection);
        }
        return;
    }
    // Kept so eviction and the destructor can cancel it.
    slot.pending = rows;
    auto* self = const_cast<RunTableModel*>(this);
    whenFinished(rows, self,
                 [self, generation = m_generation, index = slot.index](
                     const QFuture<RunPage>& done) { self->arrived(generation, index, done); });
    // A remote page takes a while: the next one is asked for now, as scrolling goes on.
    const qint64 next = slot.index + 1;
    // Read-ahead only on the first call (ahead is false for the page it adds), only when that page
    // exists and is not cached, and only with a free slot, so nothing is evicted for it.
    if (ahead && next * pageRows < runCount() &&
        std::none_of(m_pages.begin(), m_pages.end(),
                     [next](const Page& kept) { return kept.index == next; }) &&
        m_pages.size() < keptPages) {
        // The reserve in the constructor keeps slot valid across this emplace_back.
        Page& following = m_pages.emplace_back();
        following.index = next;
        // Not a fresh use: the page ahead ranks as older than the page actually read, so it is
        // evicted first.
        following.lastUse = m_uses;
        fetch(following, false);
    }
}

void RunTableModel::arrived(std::uint64_t generation, qint64 index, const QFuture<RunPage>& done) {
    // A page let go of (cancelled) may be asked for again meanwhile; that one answers itself.
    if (generation != m_generation || done.isCanceled()) {
        return;
    }
    const auto kept = std::find_if(m_pages.begin(), m_pages.end(),
                                   [index](const Page& page) { return page.index == index; });
    // A page evicted meanwhile is gone; a page that already has rows was asked for again and
    // filled by that newer request.
    if (kept == m_pages.end() || kept->rows) {
        return;
    }
    kept->pending = {};
    try {
        kept->rows = done.result();
    } catch (...) {
        kept->rows = RunPage{index * pageRows, {}};
        Q_EMIT failed(failureText(std::current_exception()));
        return;
    }
    // Page 2 covers rows 512 to 767, clipped to rowCount so the last, shorter page signals only
    // rows that exist.
    const int first = int(std::min<qint64>(index * pageRows, rowCount()));
    const int last = int(std::min<qint64>((index + 1) * pageRows, rowCount())) - 1;
    if (first <= last) {
        Q_EMIT dataChanged(this->index(first, 0), this->index(last, columnCount() - 1));
    }
}

// One request per range; with no list there are no pages, and the text is just the title line.
QFuture<QString> RunTableModel::rowsText(const RowRanges& ranges) const {
    QList<QFuture<RunPage>> pages;
    if (m_list) {
        for (const auto& [first, count] : ranges) {
            pages << m_list->rows(first, count);
        }
    }
    const bool atHand = std::all_of(pages.cbegin(), pages.cend(),
                                    [](const QFuture<RunPage>& page) { return page.isFinished(); });
    // all_of is true for no pages, so the empty case also returns a ready future.
    if (atHand) {
        return QtFuture::makeReadyFuture(linesOf(pages));
    }
    auto* self = const_cast<RunTableModel*>(this);
    // Built here once every page is in, from the event loop.
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    QFuture<QString> text = promise->future();
    whenFinished(QtFuture::whenAll(pages.begin(), pages.end()), self,
                 [self, promise](const QFuture<QList<QFuture<RunPage>>>& done) {
                     try {
                         promise->addResult(self->linesOf(done.result()));
                     } catch (...) {
                         // An exception from linesOf, such as a failed page's result, reaches the
                         // returned future instead of a result.
                         promise->setException(std::current_exception());
                     }
                     promise->finish();
                 });
    return text;
}

QString RunTableModel::linesOf(const QList<QFuture<RunPage>>& pages) const {
    // Tabs and line breaks would split a cell or a row in the tab-separated text, so each becomes
    // a space.
    const auto plain = [](QString cell) {
        return cell.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    };
    QString lines = m_titles.join(u'\t') + u'\n';
    for (const QFuture<RunPage>& page : pages) {
        // A failed page fails the whole text.
        for (const UsageRecord& run : page.result().runs) {
            lines += plainTime(run.timestamp());
            forEachDimension([&](auto d) {
                lines += u'\t';
                lines += plain(text(d, dimensions[d].idOf(run)));
            });
            lines += u'\n';
        }
    }
    return lines;
}

// Filled lazily and kept for the model's lifetime: runFieldText runs once per dimension and
// StringId.
const QString& RunTableModel::text(std::size_t dimension, StringId id) const {
    QHash<StringId, QString>& texts = m_texts[dimension];
    auto found = texts.find(id);
    if (found == texts.end()) {
        found = texts.insert(id, runFieldText(Dimension(dimension), id));
    }
    return *found;
}

} // namespace tallyscope
