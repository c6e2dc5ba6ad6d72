/*
 * Performs HTTP transfers with libcurl on background threads and brings the replies back to the
 * game thread. A queued request goes through a shared deque to one worker thread that runs jobs in
 * turn, while an immediate one gets a detached thread of its own; both then take the same path
 * through `perform` and `complete`. One mutex guards the queue, the worker flag and the pending
 * count, and the condition variable beside it wakes both the worker and whoever waits for the
 * count to reach zero. The reply filter has a mutex of its own.
 */
#include "engine/net/HttpClient.h"

#include "engine/base/Tasks.h"

#include <atomic>
#include <condition_variable>
#include <curl/curl.h>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace engine::net {

namespace {

constexpr int defaultTimeout = 15000;

// A request together with the time-outs in force when it was made, so that changing the settings
// later leaves it alone.
struct Job {
    HttpRequest request;
    HttpCallback callback;
    int connectTimeout;
    int readTimeout;
};

/// The queue, its worker and the count of what is pending. Never destroyed: workers may still run at exit.
struct Transfers {
    std::mutex mutex;
    // Shared by two kinds of waiter, the worker and `waitForPending`, hence notify_all at each
    // change: notify_one might wake the wrong one.
    std::condition_variable changed;
    std::deque<Job> queue;
    bool workerStarted = false;
    int pending = 0;
    // Atomic because the setters write the time-outs without taking the mutex.
    std::atomic<int> connectTimeout = defaultTimeout;
    std::atomic<int> readTimeout = defaultTimeout;
};

Transfers& transfers()
{
    static auto& state = *new Transfers;
    return state;
}

// curl may deliver a body in many pieces, so each is appended. Returning anything but the byte
// count given would make curl abort the transfer.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* body)
{
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

/// Ends a transfer that, once connected, has gone without a byte for longer than the read time-out.
struct IdleWatch {
    CURL* curl;
    std::chrono::milliseconds limit;
    // No real total is negative, so the first check always counts as a change and sets
    // `lastChange`.
    curl_off_t lastTotal = -1;
    std::chrono::steady_clock::time_point lastChange;

    // curl calls this regularly during a transfer, also when no data moves; a result other than 0
    // aborts it. Until the connection stands the clock keeps restarting, which leaves that phase
    // to the connect time-out. With a limit of 15000 ms, a total still at 200 bytes after 15.1 s
    // gives 1, whereas a byte arriving at 14 s starts the count afresh.
    static int check(void* watch, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent)
    {
        auto& self = *static_cast<IdleWatch*>(watch);
        curl_off_t connectTime = 0;
        curl_easy_getinfo(self.curl, CURLINFO_CONNECT_TIME_T, &connectTime);
        const auto now = std::chrono::steady_clock::now();
        if (connectTime == 0 || received + sent != self.lastTotal) {
            self.lastTotal = received + sent;
            self.lastChange = now;
            return 0;
        }
        return now - self.lastChange > self.limit ? 1 : 0;
    }
};

/// Runs one request to its end on the calling thread.
HttpResponse perform(const Job& job)
{
    // The worker and the immediate threads may get here together, and curl's global set-up must be
    // done once, before the first handle is made.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "the transfer could not be set up";
        return response;
    }
    curl_slist* headers = nullptr;
    for (const auto& header : job.request.headers)
        headers = curl_slist_append(headers, header.c_str());
    // Without this, curl holds a large body back for a second waiting for the server to invite it.
    headers = curl_slist_append(headers, "Expect:");

    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, job.request.address.c_str());
    // Keeps curl from using signals for its time-outs, which does not work in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(job.connectTimeout));
    IdleWatch watch{curl, std::chrono::milliseconds(job.readTimeout)};
    // curl calls the progress function, and with it the idle check, only while this option is off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, IdleWatch::check);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    if (job.request.method == HttpRequest::Method::Post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.request.body.size()));
        // curl keeps this pointer without copying, so the job must outlive the transfer. The size
        // set above lets the body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.request.body.data());
    }

    // Any complete answer counts as CURLE_OK, whatever its status: a 404 keeps its body and an
    // empty `error`, with `succeeded` false. Redirects are not followed, so a 302 ends up the same
    // way.
    if (const CURLcode result = curl_easy_perform(curl); result == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        constexpr long firstSuccess = 200;
        constexpr long pastSuccess = 300;
        response.succeeded = response.status >= firstSuccess && response.status < pastSuccess;
    } else {
        response.error = result == CURLE_ABORTED_BY_CALLBACK ? "no answer in time"
                         : error[0]                          ? error
                                                             : curl_easy_strerror(result);
        // A broken transfer may have delivered part of the body; the caller gets none of it.
        response.body.clear();
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

std::mutex filterMutex;
std::shared_ptr<const HttpClient::ReplyFilter> replyFilter;

/// Hands the reply to the game thread and counts the request as done.
void complete(Job& job, HttpResponse response)
{
    std::shared_ptr<const HttpClient::ReplyFilter> filter;
    {
        // Only the pointer is copied under the lock. The filter runs outside it, so a slow one
        // does not block `setReplyFilter`, and the copy keeps it alive if it is replaced
        // meanwhile.
        const std::scoped_lock lock(filterMutex);
        filter = replyFilter;
    }
    if (filter)
        (*filter)(job.request, response);
    gameThread::post([callback = std::move(job.callback), response = std::move(response)] {
        if (callback)
            callback(response);
    });
    auto& state = transfers();
    const std::scoped_lock lock(state.mutex);
    // Lowered after the callback was posted, so whoever sees 0 knows that the replies are already
    // in the game thread's queue, though perhaps not yet run.
    --state.pending;
    state.changed.notify_all();
}

void runQueue()
{
    auto& state = transfers();
    std::unique_lock lock(state.mutex);
    while (true) {
        state.changed.wait(lock, [&] { return !state.queue.empty(); });
        Job job = std::move(state.queue.front());
        state.queue.pop_front();
        // The lock is released for the whole transfer, so that `send` and the count stay
        // available; it is taken again before the queue is next looked at.
        lock.unlock();
        complete(job, perform(job));
        lock.lock();
    }
}

Job makeJob(HttpRequest request, HttpCallback callback)
{
    auto& state = transfers();
    return {std::move(request), std::move(callback), state.connectTimeout, state.readTimeout};
}

} // namespace

HttpClient& HttpClient::getInstance()
{
    static HttpClient client;
    return client;
}

void HttpClient::send(HttpRequest request, HttpCallback callback)
{
    auto& state = transfers();
    const std::scoped_lock lock(state.mutex);
    state.queue.push_back(makeJob(std::move(request), std::move(callback)));
    ++state.pending;
    // The first request starts the worker; the flag changes under the mutex, so there is never a
    // second one.
    if (!std::exchange(state.workerStarted, true))
        std::thread(runQueue).detach();
    state.changed.notify_all();
}

void HttpClient::setReplyFilter(ReplyFilter filter)
{
    const std::scoped_lock lock(filterMutex);
    replyFilter = filter ? std::make_shared<const ReplyFilter>(std::move(filter)) : nullptr;
}

void HttpClient::sendImmediate(HttpRequest request, HttpCallback callback)
{
    auto& state = transfers();
    {
        const std::scoped_lock lock(state.mutex);
        // Counted before the thread exists, so that a `waitForPending` right after this call
        // cannot miss the request.
        ++state.pending;
    }
    std::thread([job = makeJob(std::move(request), std::move(callback))]() mutable {
        complete(job, perform(job));
    }).detach();
}

void HttpClient::setTimeoutForConnect(int milliseconds)
{
    transfers().connectTimeout = milliseconds;
}

void HttpClient::setTimeoutForRead(int milliseconds)
{
    transfers().readTimeout = milliseconds;
}

int HttpClient::getTimeoutForRead() const
{
    return transfers().readTimeout;
}

int HttpClient::getPendingCount() const
{
    auto& state = transfers();
    const std::scoped_lock lock(state.mutex);
    return state.pending;
}

bool HttpClient::waitForPending(std::chrono::milliseconds limit)
{
    auto& state = transfers();
    std::unique_lock lock(state.mutex);
    // Returns the condition as it stands when the wait ends, so a count that reaches 0 just at the
    // limit still gives true.
    return state.changed.wait_for(lock, limit, [&] { return state.pending == 0; });
}

} // namespace engine::net
