// The console interrupt while a client is open. The signal handler only
// closes the socket and records the event; the main flow, woken by the
// failing read or write, shows the line and ends the process.

#include "net/tcp_client.h"

#include "console/interrupt.h"
#include "net/tcp_words.h"
#include "platform/signal_safe.h"
#include "text/bounded_text.h"
#include "text/message.h"

#include <thread>

namespace {

// The event while the handler is closing the socket. Where the handler runs
// on a thread of its own (the Windows console), the close wakes the main
// flow before the handler has recorded the status: the main flow must see
// that an interrupt is under way and wait for it.
constexpr int32_t interruptClosing = -2;

} // namespace

// Inside the signal handler: no console, no heap, no TLS, no clock. The
// socket layer's shutting-down close only shuts and closes the descriptor.
// A second interrupt before the main flow has ended the process changes
// nothing.
int32_t dwTcpClient::OnInterrupt(int32_t event, dwTcpClient* client) {
    if (client == nullptr) {
        return 1;
    }
    int32_t none = 0;
    if (!client->interruptEvent.compare_exchange_strong(none, interruptClosing)) {
        return interruptGoOn;
    }
    client->SetShuttingDown(true);
    (void)client->SocketClose(&client->socketHandle, true);
    client->interruptEvent.store(event != 0 ? event : -1);
    return interruptGoOn;
}

namespace {

// Capacity of the interrupt line, in characters.
constexpr int32_t goingDownLineCapacity = 63;

} // namespace

// "interrupt, client going down", the last line the process shows.
void dwTcpClient::EndIfInterrupted() {
    int32_t event = interruptEvent.load();
    while (event == interruptClosing) {
        std::this_thread::yield();
        event = interruptEvent.load();
    }
    if (event == 0) {
        return;
    }
    char line[goingDownLineCapacity + 1];
    clearText(line);
    composeMessage(line, {signalName(event), touching(punctComma), tcpWord(tcpWordClient),
                          tcpWord(tcpWordGoingDown)});
    ShowLine(DisplayLabel(tcpWord(tcpWordClient)), line, colourUnchanged, false);
    terminateText(line);
    sayInterruptFarewell(line);
    // Whether the server acted on what was sent is unknown: never a success,
    // whether or not the close went well.
    exitImmediately(1);
}
