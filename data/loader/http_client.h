#pragma once

#include "data/loader/transfer_limits.h"
#include "data/records/utf8_text.h"

#include <QCoroTask>
#include <QUrl>

#include <functional>

namespace tallyscope {

// The HTTP client the record data loader downloads year files with.
class HttpClient {
public:
    // (bytes received so far, bytes expected or -1 when the server announced no length), for
    // the body of a 2xx response only.
    using ProgressCallback = std::function<void(qint64 received, qint64 total)>;

    virtual ~HttpClient();

    // GET of `url`, yielding the body as UTF-8 whatever the declared character set: the bytes
    // as received when they are valid UTF-8, otherwise with every invalid sequence replaced by
    // U+FFFD (Utf8Text::lenient, checked off the calling thread); an absent body yields the
    // empty text. A body counts only when it is provably complete. Fails with
    // DownloadException on a connection failure, a status outside 200..299, a refused
    // redirect, a body cut short or of an unknowable length, one beyond `limits`, and when the
    // client is destroyed first.
    // A throwing `onProgress` ends the transfer and its failure is rethrown.
    virtual QCoro::Task<Utf8Text> getText(QUrl url, TransferLimits limits,
                                          ProgressCallback onProgress) = 0;
};

} // namespace tallyscope
