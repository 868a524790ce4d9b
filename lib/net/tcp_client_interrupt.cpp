// The console interrupt while a client is open. The signal handler only
// closes the socket and records the event; the main flow, woken by the
// failing read or write, shows the line and ends the process.

#include "net/tcp_client.h"

#include "console/interrupt.h"
#include "net/tcp_words.h"
#include "platform/signal_safe.h"
#include "text/bounded_text.h"
#include "text/message.h"

// Inside the signal handler: no console, no heap, no TLS, no clock. The
// socket layer's shutting-down close only shuts and closes the descriptor.
// A second interrupt before the main flow has ended the process changes
// nothing.
int32_t dwTcpClient::OnInterrupt(int32_t event, dwTcpClient* client) {
    if (client == nullptr) {
        return 1;
    }
    if (client->interruptEvent.load() != 0) {
        return interruptGoOn;
    }
    client->SetShuttingDown(true);
    const bool closed = client->SocketClose(&client->socketHandle, true);
    client->interruptStatus.store(closed ? 0 : 1);
    client->interruptEvent.store(event != 0 ? event : -1);
    return interruptGoOn;
}

namespace {

// Capacity of the interrupt line, in characters.
constexpr int32_t goingDownLineCapacity = 63;

} // namespace

// "interrupt, client going down", the last line the process shows.
void dwTcpClient::EndIfInterrupted() {
    const int32_t event = interruptEvent.load();
    if (event == 0) {
        return;
    }
    char line[goingDownLineCapacity + 1];
    clearText(line);
    composeMessage(line, {signalName(event), touching(punctComma), tcpWord(tcpWordClient),
                          tcpWord(tcpWordGoingDown)});
    ShowLine(DisplayLabel(tcpWord(tcpWordClient)), line, colourUnchanged, false);
    exitImmediately(interruptStatus.load());
}
