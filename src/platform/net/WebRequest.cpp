#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

struct WebRequest::State {
    std::mutex mutex;
    std::atomic<bool> done{false};
    std::string error;
    long status = 0;
};

namespace {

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
        char message[CURL_ERROR_SIZE] = {};
        const long timeoutMs = static_cast<long>(timeoutSeconds * 1000.0f);
        curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads may not take signals
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "koraven");
        const CURLcode rc = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (rc != CURLE_OK) {
            error = message[0] ? message : curl_easy_strerror(rc);
        } else if (status >= 400) {
            error = "HTTP " + std::to_string(status);
        }
        curl_easy_cleanup(curl);
    }
    const std::lock_guard lock(state.mutex);
    state.error = error.empty() && !state.error.empty() ? state.error : error;
    state.status = status;
    state.done = true;
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string address, float timeoutSeconds) {
    InitCurlOnce();
    auto state = std::make_shared<State>();
    std::thread([state, address = std::move(address), timeoutSeconds] {
        Fetch(address, timeoutSeconds, *state);
    }).detach();
    return std::make_shared<WebRequest>(state);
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
