#pragma once
// The interrupt signal (Ctrl-C), handled on behalf of the network client that
// is open at the moment.
//
// A client registers a callback when it is constructed and unregisters it
// when it is destroyed. Only one earlier pair is remembered: after two
// registrations and two unregistrations no callback is current.
//
// The callback runs INSIDE the signal handler, at any point of the program.
// It may only make async-signal-safe calls: no heap, no stdio, no TLS library,
// nothing that takes a lock (closing a socket descriptor and writeOutputSignalSafe
// of platform/signal_safe.h are fine). Its result ends the process at once,
// with _exit semantics: exit routines do not run and buffered output is lost,
// which is why the console classes flush after every print.

#include <cstdint>

class dwTcpClient;

// Returns the exit status for the process, or interruptGoOn to let it go on.
using dwInterruptCallback = int32_t (*)(int32_t signalNumber, dwTcpClient* client);

inline constexpr int32_t interruptGoOn = -99;

// The current pair becomes the previous pair and (callback, client) the
// current one. The first registration of the process installs the handler
// for the interrupt signal; it then stays installed.
void registerInterruptCallback(dwInterruptCallback callback, dwTcpClient* client);

// The previous pair becomes current again and the previous pair none.
void unregisterInterruptCallback();

// The handler itself. With a current callback, status = callback(number,
// client); without one it writes "dwSignalHandler: <number>" and a line feed
// to standard output and status = 1. Unless the status is interruptGoOn the
// process ends at once with it.
void dwSignalHandler(int signalNumber);

// The program's last words when an interrupt ends it: the client layer
// calls the farewell from the main flow (never from the signal handler) with
// its line "interrupt, client going down" just before the process ends with
// status 1. The program shows it as its failed result; none set: nothing.
using dwInterruptFarewell = void (*)(const char* line);
void setInterruptFarewell(dwInterruptFarewell farewell);
void sayInterruptFarewell(const char* line);

// "interrupt" for the interrupt signal, "signal <number>" for any other, in a
// program-wide text of 15 characters that the next call overwrites.
const char* signalName(int32_t number);
