#pragma once
// The network layers' settings from "dw.env": DW_TCP_LOG, DW_TRUST_CA and
// DW_TCP_TIMEOUT. A process environment variable of the same name takes
// precedence, but only when "dw.env" could be loaded; without the file
// nothing is looked up.

#include <cstdint>

// The keys of those settings.
inline constexpr const char* settingTcpLog = "DW_TCP_LOG";
inline constexpr const char* settingTrustCa = "DW_TRUST_CA";
inline constexpr const char* settingTcpTimeout = "DW_TCP_TIMEOUT";

// Longest DW_TCP_TIMEOUT taken, in seconds (some 24 days): the socket
// options count milliseconds in 32 bits, and the time-out connect adds up
// to one more second of pause past its limit. Larger values are cut to it.
inline constexpr int32_t maxTcpTimeoutSeconds = INT32_MAX / 1000 - 1;

// The setting's value into out, a bounded text of the caller's size (blanked
// first). False when there is no configuration file or no such setting.
[[nodiscard]] bool findTcpSetting(const char* key, char* out);

// DW_TCP_TIMEOUT in whole seconds (leading digits count: "15" and "15s" are
// 15), at most maxTcpTimeoutSeconds. 0, meaning no time-out, when the
// setting is missing, not a number, or 0 or below.
[[nodiscard]] int32_t findTcpTimeoutSeconds();

// Whether a DW_TCP_TIMEOUT value (a terminated text) is what the setting
// asks for: a whole number of seconds, 0 to maxTcpTimeoutSeconds, blanks
// around it allowed. findTcpTimeoutSeconds reads other values as best it can.
[[nodiscard]] bool isWholeTimeoutSeconds(const char* value);

// The directions a DW_TCP_LOG value turns on: its first four characters,
// lower-cased, "send", "rcve" or "both"; any other value turns on none.
void tcpLogDirections(const char* value, bool& sent, bool& received);
