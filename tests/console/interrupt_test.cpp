#include "console/interrupt.h"

#include "console/console_support.h"
#include "support/child_process.h"
#include "support/press_interrupt.h"

#include <gtest/gtest.h>
#include <string>

namespace {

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
             pressInterrupt();
         },
         "", 0, "a callback's 0 ends the process with 0"},
        {[] {
             registerInterruptCallback(firstCallback, firstClient);
             pressInterrupt();
         },
         "", 10, "the callback gets the signal number and its client"},
        {[] {
             registerInterruptCallback(firstCallback, firstClient);
             unregisterInterruptCallback();
             pressInterrupt();
         },
         "dwSignalHandler: 2\n", 1, "no client after one was destroyed"},
        {[] {
             registerInterruptCallback(firstCallback, firstClient);
             registerInterruptCallback(secondCallback, secondClient);
             pressInterrupt();
         },
         "", 20, "the latest registration is current"},
        {[] {
             registerInterruptCallback(firstCallback, firstClient);
             registerInterruptCallback(secondCallback, secondClient);
             unregisterInterruptCallback();
             pressInterrupt();
         },
         "", 10, "unregistering brings the previous pair back"},
        {[] {
             registerInterruptCallback(firstCallback, firstClient);
             registerInterruptCallback(secondCallback, secondClient);
             unregisterInterruptCallback();
             unregisterInterruptCallback();
             pressInterrupt();
         },
         "dwSignalHandler: 2\n", 1, "only one level is remembered"},
        {[] {
             registerInterruptCallback(goOn, firstClient);
             pressInterrupt();
             pressInterrupt();
             dwConsoleSupport console;
             console.Print("went on");
         },
         "went on", 77, "-99 lets the program go on, also a second time"},
        {[] {
             registerInterruptCallback(firstCallback, firstClient);
             unregisterInterruptCallback();
             dwConsoleSupport console;
             console.PrintText("printed before", lineSingle);
             pressInterrupt();
         },
         "printed before\ndwSignalHandler: 2\n", 1, "nothing printed before is lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ChildEnd end = runInChild(c.body);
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
