#pragma once
// A tiny HTTP server on 127.0.0.1 for connectivity tests: each accepted connection gets
// the answer the test's function gives for it (by its number, from 0), on a thread of its
// own, so a held answer does not hold the next.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpAnswer {
    std::string raw;               ///< bytes sent back as they are
    std::function<void()> before;  ///< runs (and may block) before the answer is sent
    static HttpAnswer Status(int code) {
        return {"HTTP/1.1 " + std::to_string(code) +
                    " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                {}};
    }
};

class LocalHttpServer {
public:
    using Answerer = std::function<HttpAnswer(int request)>;

    explicit LocalHttpServer(Answerer answer) : answer_(std::move(answer)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        // A server that could not start has port 0: every fetch of it is refused.
        if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            listen(listener_, 16) == 0 &&
            getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        for (std::thread& t : workers_) t.join();
        close(listener_);
    }

    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests() const { return count_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            const int n = count_++;
            workers_.emplace_back([this, fd, n] { Answer(fd, n); });
        }
    }
    void Answer(int fd, int n) {
        char buf[2048];
        (void)!read(fd, buf, sizeof buf);  // the request line and headers; contents unused
        HttpAnswer a = answer_(n);
        if (a.before) a.before();
        (void)!write(fd, a.raw.data(), a.raw.size());
        shutdown(fd, SHUT_RDWR);
        close(fd);
    }

    Answerer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> count_{0};
    std::thread thread_;
    std::vector<std::thread> workers_;
};
