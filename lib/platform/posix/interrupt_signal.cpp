#include "platform/interrupt_signal.h"

#include <signal.h>

static_assert(SIGINT == interruptSignal, "the interrupt signal number differs on this system");

bool installInterruptHandler(InterruptHandler handler) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGINT, &action, nullptr) == 0;
}
