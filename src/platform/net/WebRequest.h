#pragma once
// A web fetch in the background: Get() starts an HTTP GET on a worker thread and returns
// at once; the main thread polls done() (a routine can co_await Until(...)) and then
// reads error(). The request keeps its own state alive, so dropping the handle while the
// fetch is under way neither waits nor crashes: the worker finishes on its own (at the
// end of the program, fetches still under way are stopped and waited for).
//
// An error is any failure to reach the address and get an answer: no route, a refused
// connection, a timeout, a reply that is not HTTP, too many redirects, or an HTTP status
// of 400 or above. A reachable address that answers is no error, whatever the body says.

#include <memory>
#include <string>

class WebRequest {
public:
    /// Starts fetching `address`, giving up after `timeoutSeconds`.
    static std::shared_ptr<WebRequest> Get(std::string address, float timeoutSeconds);

    bool done() const;
    /// Blocks until the fetch has finished (at most its timeout).
    void Wait() const;
    /// Empty while under way and after a success; the cause of the failure otherwise.
    std::string error() const;
    /// The HTTP status of the answer (0 when none came).
    long status() const;

    struct State;
    explicit WebRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};
