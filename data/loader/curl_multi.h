#pragma once

#include <QObject>

#include <curl/curl.h>

#include <functional>
#include <unordered_map>

class QSocketNotifier;
class QTimer;

namespace tallyscope {

// A curl multi handle driven by the event loop of the thread that made it: socket notifiers
// tell curl when its sockets are ready and a timer runs its time-outs, so transfers never
// block that thread. Connections are kept between the transfers it runs.
class CurlMulti : public QObject {
public:
    // Called once a transfer has ended, with curl's result, outside any curl call.
    using Finished = std::function<void(CURLcode result)>;

    CurlMulti();
    // Every transfer still running is removed and finishes with CURLE_ABORTED_BY_CALLBACK.
    ~CurlMulti() override;
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    // Starts `easy`; false when curl refuses it.
    bool add(CURL* easy, Finished onFinished);
    // Stops `easy` without calling its callback; nothing happens when it is not running.
    void remove(CURL* easy);

private:
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long timeoutMs, void* self);
    void watch(curl_socket_t socket, int what);
    void unwatch(curl_socket_t socket);
    void act(curl_socket_t socket, int events);
    void dispatchFinished();

    CURLM* m_multi;
    QTimer* m_timer;
    std::unordered_map<curl_socket_t, Watch> m_sockets;
    std::unordered_map<CURL*, Finished> m_running;
};

} // namespace tallyscope
