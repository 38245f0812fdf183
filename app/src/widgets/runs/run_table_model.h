#pragma once

#include "data/aggregates/record_filter.h"
#include "data/aggregates/run_order.h"
#include "data/records/string_pool.h"
#include "data/view/run_list.h"
#include "data/view/view_source.h"

#include <QAbstractTableModel>
#include <QFuture>
#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace tallyscope {

// The runs of a view as a table: the time, then one column per dimension (the application as
// parsed, the operating system as counted, the user as written; see runFieldText). Rows are
// read from the source's RunList a page at a time, when a view asks for them, and the last few
// pages are kept: the model holds nothing per row, so ten million runs cost what the list costs
// (4 bytes a run in memory). A page that a remote list has not delivered yet shows empty cells
// until it arrives; the page after it is asked for ahead.
//
// Sorting (a header click, sort()) asks the source for a new list off the UI thread; the rows
// stay in their old order until it is ready, then the model is reset once. The same goes for a
// new view. A newer request supersedes an older one that has not answered.
class RunTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The cell as the copy and the export write it: the time with microseconds and a "Z" for
    // UTC, the texts as shown.
    static constexpr int plainRole = Qt::UserRole + 1;
    static constexpr int timeColumn = 0;
    static constexpr int pageRows = 256;

    explicit RunTableModel(QObject* parent = nullptr);
    ~RunTableModel() override;

    // Lists the runs of the filter from source, newest first.
    void setView(std::shared_ptr<ViewSource> source, RecordFilter filter);
    const RecordFilter& filter() const { return m_filter; }
    // The order of the rows shown (not of a list still being made).
    const RunOrder& order() const { return m_order; }
    // The list the rows come from; empty until the first one is ready.
    const std::shared_ptr<RunList>& list() const { return m_list; }
    // All runs of the list, which may be more than a view can show (rowCount stops at INT_MAX).
    qint64 runCount() const;
    // A list is being made (a new view or order).
    bool isBusy() const { return m_pending.isValid(); }

    // One title and one tool tip per column.
    void setHeaders(QStringList titles, QStringList toolTips);

    // Stretches of rows: the first row and how many.
    using RowRanges = QList<QPair<qint64, qint64>>;
    // The runs of the rows as tab-separated lines under the column titles, each cell as
    // plainRole gives it (a tab or line break inside a name read as a space), rows in the order
    // given. Read from the list itself, so rows not shown come too; finished at once when the
    // list has them at hand (in memory), later when a remote list must fetch them.
    QFuture<QString> rowsText(const RowRanges& ranges) const;

    static int columnOf(const RunOrder& order);
    static RunOrder orderOf(int column, Qt::SortOrder direction);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    void busyChanged(bool busy);
    // A new list is shown (after the reset): a new count or order.
    void listChanged();
    // Listing failed; the rows shown stay.
    void failed(const QString& message);

private:
    struct Page {
        qint64 index = 0;
        std::uint64_t lastUse = 0;
        std::optional<RunPage> rows; // nothing while a remote page is on its way
        QFuture<RunPage> pending;
    };
    static constexpr std::size_t keptPages = 8;

    void request(RunsRequest request);
    void adopt(std::shared_ptr<RunList> list, RunOrder order);
    // The run of a row, or nothing while its page is on its way.
    const UsageRecord* run(int row) const;
    Page& page(qint64 index) const;
    // Asks the list for a page (kept in `slot`); a page that is not there at once is asked for
    // with the page after it.
    void fetch(Page& slot, bool ahead) const;
    void arrived(std::uint64_t generation, qint64 index, const QFuture<RunPage>& done);
    const QString& text(std::size_t dimension, StringId id) const;
    QString linesOf(const QList<QFuture<RunPage>>& pages) const;

    std::shared_ptr<ViewSource> m_source;
    RecordFilter m_filter;
    RunOrder m_order;
    std::shared_ptr<RunList> m_list;
    QFuture<std::shared_ptr<RunList>> m_pending;
    // Bumped with every new list, so pages of an older one are dropped when they arrive.
    std::uint64_t m_generation = 0;
    QStringList m_titles;
    QStringList m_toolTips;
    std::uint64_t m_requests = 0;

    mutable std::vector<Page> m_pages;
    mutable std::uint64_t m_uses = 0;
    mutable std::array<QHash<StringId, QString>, dimensionCount> m_texts;
};

} // namespace tallyscope
