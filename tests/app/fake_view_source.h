#pragma once

#include "data/view/view_source.h"

#include <QFuture>
#include <QList>
#include <QPromise>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace tallyscope::testing {

// A view source that answers when the test says so: every request waits, in `asked`, until
// the test answers it with figures or a failure, in any order.
class FakeViewSource : public ViewSource {
public:
    struct Asked {
        ViewRequest request;
        std::shared_ptr<QPromise<ViewFigures>> promise;
    };

    QList<Asked> asked;
    std::optional<DayRange> span;

    QFuture<std::optional<DayRange>> daySpan() override { return QtFuture::makeReadyFuture(span); }

    // Figures whose total tells them apart.
    static ViewFigures figures(qint64 total, std::optional<PeriodTotals> previous = {}) {
        ViewFigures made;
        made.counts.total = total;
        made.previous = previous;
        return made;
    }

    void answer(qsizetype index, const ViewFigures& answer) {
        QPromise<ViewFigures>& promise = *asked.at(index).promise;
        promise.addResult(answer);
        promise.finish();
    }

    void fail(qsizetype index, const QString& message) {
        QPromise<ViewFigures>& promise = *asked.at(index).promise;
        promise.setException(std::make_exception_ptr(ViewSourceException(message.toStdString())));
        promise.finish();
    }

protected:
    QFuture<ViewFigures> startCount(ViewRequest request) override {
        auto promise = std::make_shared<QPromise<ViewFigures>>();
        promise->start();
        asked.append({std::move(request), promise});
        return promise->future();
    }
};

} // namespace tallyscope::testing
