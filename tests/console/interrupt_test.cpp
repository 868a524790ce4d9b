#include "console/interrupt.h"

#include "console/console_support.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a child process printed and how it ended.
struct ChildEnd {
    std::string output;
    int status; // exit status, or -1 when it did not exit normally
};

// Runs body in a child process with standard output on a pipe; the child
// ends with status 77 if body returns.
template <typename Body> ChildEnd runInChild(Body body) {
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
    char chunk[256];
    ssize_t got;
    while ((got = read(ends[0], chunk, sizeof chunk)) > 0) {
        end.output.append(chunk, static_cast<size_t>(got));
    }
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        end.status = WEXITSTATUS(status);
    }
    return end;
}

dwTcpClient* const firstClient = reinterpret_cast<dwTcpClient*>(0x1000);
dwTcpClient* const secondClient = reinterpret_cast<dwTcpClient*>(0x2000);

// Exit 10 when called for the first client with the interrupt signal.
int32_t firstCallback(int32_t signalNumber, dwTcpClient* client) {
    return signalNumber == 2 && client == firstClient ? 10 : 11;
}
int32_t secondCallback(int32_t signalNumber, dwTcpClient* client) {
    return signalNumber == 2 && client == secondClient ? 20 : 21;
}
int32_t closedCleanly(int32_t, dwTcpClient*) {
    return 0;
}
int32_t goOn(int32_t, dwTcpClient*) {
    return interruptGoOn;
}

TEST(InterruptHandler, EndsTheProcessAsTheCurrentCallbackSays) {
    struct Case {
        void (*body)();
        std::string output;
        int status;
        const char* why;
    };
    const Case cases[] = {
        {[] {
             registerInterruptCallback(closedCleanly, firstClient);
             raise(SIGINT);
         },
         "", 0, "a callback's 0 ends the process with 0"},
        {[] {
             registerInterruptCallback(firstCallback, firstClient);
             raise(SIGINT);
         },
         "", 10, "the callback gets the signal number and its client"},
        {[] {
             registerInterruptCallback(firstCallback, firstClient);
             unregisterInterruptCallback();
             raise(SIGINT);
         },
         "dwSignalHandler: 2\n", 1, "no client after one was destroyed"},
        {[] {
             registerInterruptCallback(firstCallback, firstClient);
             registerInterruptCallback(secondCallback, secondClient);
             raise(SIGINT);
         },
         "", 20, "the latest registration is current"},
        {[] {
             registerInterruptCallback(firstCallback, firstClient);
             registerInterruptCallback(secondCallback, secondClient);
             unregisterInterruptCallback();
             raise(SIGINT);
         },
         "", 10, "unregistering brings the previous pair back"},
        {[] {
             registerInterruptCallback(firstCallback, firstClient);
             registerInterruptCallback(secondCallback, secondClient);
             unregisterInterruptCallback();
             unregisterInterruptCallback();
             raise(SIGINT);
         },
         "dwSignalHandler: 2\n", 1, "only one level is remembered"},
        {[] {
             registerInterruptCallback(goOn, firstClient);
             raise(SIGINT);
             raise(SIGINT);
             dwConsoleSupport console;
             console.Print("went on");
         },
         "went on", 77, "-99 lets the program go on, also a second time"},
        {[] {
             registerInterruptCallback(firstCallback, firstClient);
             unregisterInterruptCallback();
             dwConsoleSupport console;
             console.PrintText("printed before", lineSingle);
             raise(SIGINT);
         },
         "printed before\ndwSignalHandler: 2\n", 1, "nothing printed before is lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ChildEnd end = runInChild(c.body);
        EXPECT_EQ(end.output, c.output);
        EXPECT_EQ(end.status, c.status);
    }
}

TEST(SignalName, NamesTheInterruptAndNumbersOthers) {
    EXPECT_STREQ(signalName(2), "interrupt");
    EXPECT_STREQ(signalName(15), "signal 15");
    EXPECT_STREQ(signalName(2), "interrupt") << "each call overwrites the last";
    EXPECT_STREQ(signalName(-1), "signal -1");
}

} // namespace
