#include "data/loader/network_http_client.h"

#include "data/loader/download_exception.h"
#include "data/loader/records_url.h"
#include "data/records/utf8_text.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace tallyscope {

// Every awaited task or future is made in a statement of its own: GCC 12 destroys temporaries
// of a co_await expression twice (closures, argument copies).

namespace {

// What the signal handlers of one transfer learned, read once the reply has finished.
struct TransferState {
    QUrl currentUrl;
    QString refusedRedirect;
    std::exception_ptr progressFailure;
};

// Hands the reply to deleteLater() however the transfer ends.
class ReplyGuard {
public:
    explicit ReplyGuard(QNetworkReply* reply)
        : m_reply(reply) {}
    ~ReplyGuard() {
        if (m_reply)
            m_reply->deleteLater();
    }
    ReplyGuard(const ReplyGuard&) = delete;
    ReplyGuard& operator=(const ReplyGuard&) = delete;

private:
    QPointer<QNetworkReply> m_reply;
};

QString seconds(std::chrono::milliseconds duration) {
    return QString::number(double(duration.count()) / 1000.0, 'g', 6);
}

bool isHttpSuccess(int status) {
    return status >= 200 && status <= 299;
}

// The status of the response received so far, 0 before there is one.
int httpStatus(const QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

} // namespace

NetworkHttpClient::NetworkHttpClient()
    : m_manager(std::make_unique<QNetworkAccessManager>()) {}

NetworkHttpClient::~NetworkHttpClient() = default;

QCoro::Task<Utf8Text> NetworkHttpClient::getText(QUrl url, std::chrono::milliseconds stallTimeout,
                                                 ProgressCallback onProgress) {
    QNetworkRequest request(url);
    // Qt refuses https to http itself; the handler below adds the loopback rule for http.
    // (UserVerifiedRedirectPolicy is not used: Qt 6.4 loses the final response with it.)
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    // Aborts only when no bytes move for this long; a slow but steady transfer goes on.
    request.setTransferTimeout(int(stallTimeout.count()));

    QNetworkReply* reply = m_manager->get(request);
    ReplyGuard guard(reply);
    auto state = std::make_shared<TransferState>();
    state->currentUrl = url;

    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, state](const QUrl& target) {
        const QUrl next = state->currentUrl.resolved(target);
        const QString problem = redirectProblem(state->currentUrl, next);
        if (!problem.isEmpty()) {
            state->refusedRedirect = problem;
            reply->abort();
            return;
        }
        state->currentUrl = next;
    });
    if (onProgress) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [reply, state, onProgress](qint64 received, qint64 total) {
                             // Only the body that is the result counts, not that of a redirect or
                             // an error.
                             if (state->progressFailure || !isHttpSuccess(httpStatus(reply)))
                                 return;
                             // Qt reports the received size as the total once an unannounced body
                             // is done.
                             if (!reply->header(QNetworkRequest::ContentLengthHeader).isValid())
                                 total = -1;
                             try {
                                 onProgress(received, total);
                             } catch (...) {
                                 // Never let a failure unwind through Qt's signal emission.
                                 state->progressFailure = std::current_exception();
                                 reply->abort();
                             }
                         });
    }

    co_await reply;

    if (state->progressFailure)
        std::rethrow_exception(state->progressFailure);
    if (!state->refusedRedirect.isEmpty())
        throw DownloadException(url, state->refusedRedirect);

    const QNetworkReply::NetworkError error = reply->error();
    const int status = httpStatus(reply);
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        // Nothing else aborts the transfer: the stall time-out fired.
        throw DownloadException(
            url, QStringLiteral("no data received for %1 s").arg(seconds(stallTimeout)), status);
    }
    if (error == QNetworkReply::InsecureRedirectError) {
        const QUrl target =
            state->currentUrl.resolved(reply->header(QNetworkRequest::LocationHeader).toUrl());
        const QString problem = redirectProblem(state->currentUrl, target);
        throw DownloadException(url, problem.isEmpty() ? reply->errorString() : problem, status);
    }
    if (error == QNetworkReply::TooManyRedirectsError || status == 0)
        throw DownloadException(url, reply->errorString(), status);
    if (!isHttpSuccess(status)) {
        const QString phrase =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        throw DownloadException(url,
                                phrase.isEmpty()
                                    ? QStringLiteral("HTTP status %1").arg(status)
                                    : QStringLiteral("HTTP status %1 %2").arg(status).arg(phrase),
                                status);
    }
    if (error != QNetworkReply::NoError)
        throw DownloadException(url, reply->errorString(), status);

    QByteArray body = reply->readAll();
    if (body.isEmpty())
        co_return Utf8Text();
    QFuture<Utf8Text> checking =
        QtConcurrent::run([body = std::move(body)] { return Utf8Text::lenient(body); });
    co_return co_await checking;
}

} // namespace tallyscope
