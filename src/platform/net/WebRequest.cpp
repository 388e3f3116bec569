#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <set>
#include <thread>

struct WebRequest::State {
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<bool> done{false};
    std::string error;
    long status = 0;
};

namespace {

/// The fetches under way. At the end of the program every one still running is told to
/// stop (curl checks in at least once a second) and waited for, so no worker outlives
/// the libraries it uses.
class Workers {
public:
    ~Workers() {
        stopping_ = true;
        const std::lock_guard lock(mutex_);
        for (std::thread& t : threads_) t.join();
    }
    template <class Fn>
    void Start(Fn fn) {
        const std::lock_guard lock(mutex_);
        const std::lock_guard done(doneMutex_);
        // Finished workers are joined as new ones start, so the list stays short.
        std::erase_if(threads_, [this](std::thread& t) {
            const bool over = finished_.erase(t.get_id()) > 0;
            if (over) t.join();
            return over;
        });
        threads_.emplace_back([this, fn = std::move(fn)] {
            fn();
            const std::lock_guard lock(doneMutex_);
            finished_.insert(std::this_thread::get_id());
        });
    }
    bool stopping() const { return stopping_; }

private:
    std::mutex mutex_;
    std::list<std::thread> threads_;
    std::mutex doneMutex_;
    std::set<std::thread::id> finished_;
    std::atomic<bool> stopping_{false};
};

Workers& TheWorkers() {
    static Workers workers;
    return workers;
}

int Progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return TheWorkers().stopping() ? 1 : 0;
}

size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void Fetch(const std::string& address, float timeoutSeconds, WebRequest::State& state) {
    std::string error;
    long status = 0;
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "curl could not start";
    } else {
        const long timeoutMs = static_cast<long>(timeoutSeconds * 1000.0f);
        curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads may not take signals
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "koraven");
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
        const CURLcode rc = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (rc != CURLE_OK) {
            // curl's own words for the cause: its detailed message also names how many
            // milliseconds the attempt took, so the same cause would read differently each
            // time and be reported again.
            error = curl_easy_strerror(rc);
        } else if (status >= 400) {
            error = "HTTP " + std::to_string(status);
        }
        curl_easy_cleanup(curl);
    }
    {
        const std::lock_guard lock(state.mutex);
        state.error = error;
        state.status = status;
        state.done = true;
    }
    state.finished.notify_all();
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string address, float timeoutSeconds) {
    InitCurlOnce();
    auto state = std::make_shared<State>();
    TheWorkers().Start([state, address = std::move(address), timeoutSeconds] {
        Fetch(address, timeoutSeconds, *state);
    });
    return std::make_shared<WebRequest>(state);
}

void WebRequest::Wait() const {
    std::unique_lock lock(state_->mutex);
    state_->finished.wait(lock, [this] { return state_->done.load(); });
}

bool WebRequest::done() const {
    return state_->done;
}

std::string WebRequest::error() const {
    const std::lock_guard lock(state_->mutex);
    return state_->error;
}

long WebRequest::status() const {
    const std::lock_guard lock(state_->mutex);
    return state_->status;
}
