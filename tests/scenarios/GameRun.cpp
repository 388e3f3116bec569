/*
 * Starts the game as a child process and gathers its exit code, stdout and stderr for the scenario
 * tests. RunGame prepares the arguments and environment before it forks, reads both pipes until
 * they close, and only then waits for the child. Report parses the gathered stdout later, on
 * request. A profile folder made by RunGame is deleted after the run, while one named by the
 * caller is left in place.
 */
#include "scenarios/GameRun.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {
// A variable that is set but empty counts as unset.
std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// Inherited entries named in the changes are dropped before the new values are added, so no name
// appears twice.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!changes.contains(name)) out.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty()) out.push_back(name + "=" + value);
    return out;
}
}  // namespace

std::string RepoPath(const std::string& relative) {
    return Env("KORAVEN_ROOT", KORAVEN_TEST_ROOT) + "/" + relative;
}

std::string MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "koraven-test-XXXXXX").string();
    // mkdtemp writes the final name into the pattern itself. On failure the result is an empty
    // string.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::json GameRun::Report() const {
    // With exceptions off, text that is not JSON gives a discarded value instead of a throw.
    return nlohmann::json::parse(out, nullptr, false);
}

GameRun RunGame(const std::vector<std::string>& args, const GameRunOptions& options) {
    std::vector<std::string> argv = {Env("KORAVEN_BIN", KORAVEN_TEST_BIN)};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string profileDir;
    if (options.freshProfile &&
        std::find(args.begin(), args.end(), "--profile-dir") == args.end()) {
        profileDir = MakeTempDir();
        argv.push_back("--profile-dir");
        argv.push_back(profileDir);
    }
    const std::vector<std::string> env = ChildEnvironment(options.env);

    GameRun run;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return run;
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        close(outPipe[1]);
        close(errPipe[1]);
        std::vector<char*> cargv;
        for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
        cargv.push_back(nullptr);
        std::vector<char*> cenv;
        for (const std::string& e : env) cenv.push_back(const_cast<char*>(e.c_str()));
        cenv.push_back(nullptr);
        execve(cargv[0], cargv.data(), cenv.data());
        // Reached only when execve fails. _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    // The parent must drop its write ends, or the reads below would never see the end of the
    // output.
    close(outPipe[1]);
    close(errPipe[1]);
    // Both pipes are drained together so a chatty stderr cannot stall the game.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll ignores negative descriptors, so a finished pipe stays in the array without
                // waking the loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A run ended by a signal gives 128 plus its number, so signal 11 reads as 139.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (!profileDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(profileDir, ignored);
    }
    return run;
}
