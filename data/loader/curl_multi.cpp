#include "data/loader/curl_multi.h"

#include <QSocketNotifier>
#include <QTimer>

#include <limits>
#include <utility>
#include <vector>

namespace tallyscope {

namespace {

// curl_global_init is not to be raced with other curl calls; a function-local static runs it
// once, before the first multi handle.
void initialiseCurl() {
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(initialised);
}

} // namespace

CurlMulti::CurlMulti()
    : m_timer(new QTimer(this)) {
    initialiseCurl();
    m_multi = curl_multi_init();
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlMulti::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlMulti::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
}

CurlMulti::~CurlMulti() {
    std::unordered_map<CURL*, Finished> running;
    running.swap(m_running);
    for (const auto& [easy, onFinished] : running)
        curl_multi_remove_handle(m_multi, easy);
    // Closes the kept connections; curl tells onSocket to forget their sockets on the way.
    curl_multi_cleanup(m_multi);
    for (auto& [easy, onFinished] : running)
        onFinished(CURLE_ABORTED_BY_CALLBACK);
}

bool CurlMulti::add(CURL* easy, Finished onFinished) {
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK)
        return false;
    m_running.insert_or_assign(easy, std::move(onFinished));
    return true;
}

void CurlMulti::remove(CURL* easy) {
    if (m_running.erase(easy) > 0)
        curl_multi_remove_handle(m_multi, easy);
}

int CurlMulti::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    static_cast<CurlMulti*>(self)->watch(socket, what);
    return 0;
}

int CurlMulti::onTimer(CURLM*, long timeoutMs, void* self) {
    // Never act from inside curl: even a time-out of zero goes through the event loop.
    auto* multi = static_cast<CurlMulti*>(self);
    if (timeoutMs < 0)
        multi->m_timer->stop();
    else
        multi->m_timer->start(int(qMin<long>(timeoutMs, std::numeric_limits<int>::max())));
    return 0;
}

void CurlMulti::watch(curl_socket_t socket, int what) {
    if (what == CURL_POLL_REMOVE) {
        unwatch(socket);
        return;
    }
    Watch& watch = m_sockets[socket];
    if (!watch.read) {
        watch.read = new QSocketNotifier(qintptr(socket), QSocketNotifier::Read, this);
        connect(watch.read, &QSocketNotifier::activated, this,
                [this, socket] { act(socket, CURL_CSELECT_IN); });
        watch.write = new QSocketNotifier(qintptr(socket), QSocketNotifier::Write, this);
        connect(watch.write, &QSocketNotifier::activated, this,
                [this, socket] { act(socket, CURL_CSELECT_OUT); });
    }
    watch.read->setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    watch.write->setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

void CurlMulti::unwatch(curl_socket_t socket) {
    const auto found = m_sockets.find(socket);
    if (found == m_sockets.end())
        return;
    // The notifier may be the one whose signal is running now: disable it at once (curl may
    // reuse the descriptor right away), delete it later.
    for (QSocketNotifier* notifier : {found->second.read, found->second.write}) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    m_sockets.erase(found);
}

void CurlMulti::act(curl_socket_t socket, int events) {
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    dispatchFinished();
}

void CurlMulti::dispatchFinished() {
    std::vector<std::pair<CURL*, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            finished.emplace_back(message->easy_handle, message->data.result);
    }
    for (const auto& [easy, result] : finished) {
        auto node = m_running.extract(easy);
        if (node.empty())
            continue;
        curl_multi_remove_handle(m_multi, easy);
        node.mapped()(result);
    }
}

} // namespace tallyscope
