#pragma once
// A function run in a child process with its standard output on a pipe, for
// tests of code that ends the process (signal handlers, exit paths). Every
// wait is bounded: a child still running at the deadline is killed.
//
//   ChildProcess child([] { ... });          // the child ends with 77 if body returns
//   child.Signal(SIGINT);                     // optional
//   child.WaitUntil(deadline);                // output read, status collected
//   child.Output(), child.Status()
//
// runInChild(body) runs it to its end in one call; it is the one form that
// Windows has too.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#ifdef _WIN32
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#else
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// What a child process printed and how it ended.
struct ChildEnd {
    std::string output;
    int status; // exit status, or -1 when it did not exit normally (killed included)
};

#ifndef _WIN32
class ChildProcess {
  public:
    using Clock = std::chrono::steady_clock;
    // Exit status of a child whose body returned.
    static constexpr int bodyReturned = 77;

    explicit ChildProcess(const std::function<void()>& body) {
        int ends[2];
        if (pipe(ends) != 0) {
            return;
        }
        std::fflush(stdout);
        pid_ = fork();
        if (pid_ == 0) {
            close(ends[0]);
            dup2(ends[1], STDOUT_FILENO);
            close(ends[1]);
            body();
            std::fflush(stdout);
            _exit(bodyReturned);
        }
        close(ends[1]);
        output_ = ends[0];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) {
            close(output_);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0 && output_ >= 0; }
    void Signal(int number) const { kill(pid_, number); }

    // Reads the output until the child closes it or the deadline passes
    // (then the child is killed), and collects the exit status.
    void WaitUntil(Clock::time_point deadline) {
        if (!Started() || ended_) {
            return;
        }
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd ready{output_, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                kill(pid_, SIGKILL);
                break;
            }
            char chunk[4096];
            const ssize_t got = read(output_, chunk, sizeof chunk);
            if (got <= 0) {
                break;
            }
            text_.append(chunk, static_cast<size_t>(got));
        }
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() >= deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            usleep(5000);
        }
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void WaitAtMost(std::chrono::milliseconds limit) { WaitUntil(Clock::now() + limit); }

    const std::string& Output() const { return text_; }
    // The exit status; -1 when the child was killed or ended by a signal.
    int Status() const { return status_; }

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    bool ended_ = false;
    std::string text_;
    int status_ = -1;
};

// Runs body in a child process and waits at most limitMilliseconds for it.
template <typename Body> ChildEnd runInChild(Body body, int limitMilliseconds = 10000) {
    ChildProcess child{std::function<void()>(body)};
    if (!child.Started()) {
        return {"(no child)", -1};
    }
    child.WaitAtMost(std::chrono::milliseconds(limitMilliseconds));
    return {child.Output(), child.Status()};
}
#else
// Windows has no fork: the child is GoogleTest's death-test child, a new run
// of this program that repeats the calling test up to this statement, so
// runInChild must be called from the test itself, the same way each run.
// The child's standard output goes to its standard error, which GoogleTest
// hands back; a watchdog ends a child still running at the limit.

// Keeps what the child wrote.
class KeepChildOutput : public testing::MatcherInterface<const std::string&> {
  public:
    explicit KeepChildOutput(std::string* output) : output_(output) {}
    bool MatchAndExplain(const std::string& text, testing::MatchResultListener*) const override {
        *output_ = text;
        return true;
    }
    void DescribeTo(std::ostream* stream) const override { *stream << "any output"; }

  private:
    std::string* output_;
};

[[noreturn]] inline void runAsChild(const std::function<void()>& body, int limitMilliseconds) {
    std::fflush(stdout);
    dup2(2, 1);
    std::thread([limitMilliseconds] {
        std::this_thread::sleep_for(std::chrono::milliseconds(limitMilliseconds));
        std::_Exit(-1); // as a killed child
    }).detach();
    body();
    std::fflush(stdout);
    std::_Exit(77); // the status of a body that returned
}

template <typename Body> ChildEnd runInChild(Body body, int limitMilliseconds = 10000) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ChildEnd end{"", -1};
    EXPECT_EXIT(
        runAsChild(std::function<void()>(body), limitMilliseconds),
        [&end](int status) {
            end.status = status;
            return true;
        },
        testing::Matcher<const std::string&>(new KeepChildOutput(&end.output)));
    return end;
}
#endif
