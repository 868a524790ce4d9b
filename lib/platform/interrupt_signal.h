#pragma once
// Catching the interrupt signal (Ctrl-C on the terminal).

#include <cstdint>

// The number the interrupt signal arrives with.
inline constexpr int32_t interruptSignal = 2;

using InterruptHandler = void (*)(int);

// Installs handler for the interrupt signal. It stays installed after it has
// run, and reads and writes that the signal interrupts are restarted, so a
// handler that returns lets the program go on where it was. False when the
// system refuses.
[[nodiscard]] bool installInterruptHandler(InterruptHandler handler);
