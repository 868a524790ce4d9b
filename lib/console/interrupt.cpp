#include "console/interrupt.h"

#include "platform/interrupt_signal.h"
#include "platform/signal_safe.h"
#include "text/bounded_text.h"
#include "text/message.h"

#include <atomic>

namespace {

struct InterruptPair {
    dwInterruptCallback callback; // none when no client is current
    dwTcpClient* client;          // passed back to the callback
};

// The pairs as the program keeps them; only the main flow touches these.
InterruptPair currentPair = {nullptr, nullptr};
InterruptPair previousPair = {nullptr, nullptr};
bool handlerToInstall = true;
// Main flow only.
dwInterruptFarewell currentFarewell = nullptr;

// What the handler reads. A new current pair is written into the slot the
// handler is not looking at, then published with one atomic store, so the
// handler always sees a whole pair, never a callback with another's client.
InterruptPair slots[2] = {{nullptr, nullptr}, {nullptr, nullptr}};
std::atomic<const InterruptPair*> publishedPair{&slots[0]};
static_assert(std::atomic<const InterruptPair*>::is_always_lock_free,
              "the handler needs a lock-free pointer");

void publish(const InterruptPair& pair) {
    const InterruptPair* shown = publishedPair.load();
    InterruptPair* spare = shown == &slots[0] ? &slots[1] : &slots[0];
    *spare = pair;
    publishedPair.store(spare);
}

void reportUnhandledSignal(int signalNumber) {
    static const char prefix[] = "dwSignalHandler: ";
    // The prefix without its NUL, the digits with theirs (the line end takes its place).
    char line[sizeof prefix - 1 + signalSafeDigitsCapacity];
    int32_t length = 0;
    for (const char* p = prefix; *p != '\0'; p++) {
        line[length++] = *p;
    }
    length += decimalDigitsSignalSafe(signalNumber, line + length);
    line[length++] = '\n';
    writeOutputSignalSafe(line, length);
}

} // namespace

void registerInterruptCallback(dwInterruptCallback callback, dwTcpClient* client) {
    previousPair = currentPair;
    currentPair = {callback, client};
    publish(currentPair);
    // A refused installation is tried again with the next registration.
    if (handlerToInstall && installInterruptHandler(dwSignalHandler)) {
        handlerToInstall = false;
    }
}

void unregisterInterruptCallback() {
    currentPair = previousPair;
    previousPair = {nullptr, nullptr};
    publish(currentPair);
}

void dwSignalHandler(int signalNumber) {
    const InterruptPair* pair = publishedPair.load();
    int32_t status = 1;
    if (pair->callback != nullptr) {
        status = pair->callback(signalNumber, pair->client);
    } else {
        reportUnhandledSignal(signalNumber);
    }
    if (status != interruptGoOn) {
        exitImmediately(status);
    }
}

void setInterruptFarewell(dwInterruptFarewell farewell) {
    currentFarewell = farewell;
}

void sayInterruptFarewell(const char* line) {
    if (currentFarewell != nullptr) {
        currentFarewell(line);
    }
}

const char* signalName(int32_t number) {
    static char name[16];
    clearText(name);
    if (number == interruptSignal) {
        composeMessage(name, {"interrupt"});
    } else {
        composeMessage(name, {"signal", number});
    }
    terminateText(name);
    return name;
}
