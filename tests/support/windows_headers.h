#pragma once
// The Windows headers the test helpers use, without the parts whose names
// clash with OpenSSL's (the cryptography header) or the standard library's
// (the min and max macros). Windows Sockets come before windows.h, which
// would otherwise bring in the old socket header.

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <windows.h>
#include <ws2tcpip.h>
#endif
