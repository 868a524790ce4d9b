#pragma once
// The version of the TLS library that the program runs with.

// OpenSSL's own text for the library in use, such as "OpenSSL 3.0.15 3 Sep
// 2024": with shared libraries the one loaded, not the one built against.
const char* tlsLibraryVersion();
