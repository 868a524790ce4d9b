#pragma once
// Runs a piece of a test in a forked child, for what must not touch the test
// process: signals, exits, resource limits. The child's standard output comes
// back through a pipe; a child still running after the time limit is killed,
// so a fault in it fails the test instead of hanging it.

#include <chrono>
#include <cstdio>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// What a child process printed and how it ended.
struct ChildEnd {
    std::string output;
    int status; // exit status, or -1 when it did not exit normally (killed included)
};

// Runs body in a child process with standard output on a pipe; the child
// ends with status 77 if body returns. At most limitMilliseconds in all.
template <typename Body> ChildEnd runInChild(Body body, int limitMilliseconds = 10000) {
    int ends[2];
    if (pipe(ends) != 0) {
        return {"(no pipe)", -1};
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
        close(ends[1]);
        body();
        std::fflush(stdout);
        _exit(77);
    }
    close(ends[1]);
    ChildEnd end{"", -1};
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMilliseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd entry{ends[0], POLLIN, 0};
        if (left <= 0 || poll(&entry, 1, static_cast<int>(left)) <= 0) {
            kill(child, SIGKILL);
            end.output += "(time limit passed)";
            break;
        }
        char chunk[256];
        const ssize_t got = read(ends[0], chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        end.output.append(chunk, static_cast<size_t>(got));
    }
    close(ends[0]);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) {
        end.status = WEXITSTATUS(status);
    }
    return end;
}
