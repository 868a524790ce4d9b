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

// Decimal digits of number after the text at target; no heap, no stdio.
int32_t putDecimal(int32_t number, char* target) {
    char digits[12];
    int32_t count = 0;
    int64_t rest = number < 0 ? -static_cast<int64_t>(number) : number;
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    int32_t length = 0;
    if (number < 0) {
        target[length++] = '-';
    }
    while (count > 0) {
        target[length++] = digits[--count];
    }
    return length;
}

void reportUnhandledSignal(int signalNumber) {
    static const char prefix[] = "dwSignalHandler: ";
    char line[sizeof prefix + 16];
    int32_t length = 0;
    for (const char* p = prefix; *p != '\0'; p++) {
        line[length++] = *p;
    }
    length += putDecimal(signalNumber, line + length);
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
