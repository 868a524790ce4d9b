#pragma once
// Message shapes shared by the file object's operations. Each message begins
// with the operation's label; the texts are composed from the vocabulary.

#include "text/message.h"

#include <cstdint>

inline constexpr const char* labelAccess = "Access";
inline constexpr const char* labelCreate = "Create";
inline constexpr const char* labelOpen = "Open";
inline constexpr const char* labelClose = "Close";
inline constexpr const char* labelFlush = "Flush";
inline constexpr const char* labelRead = "Read";
inline constexpr const char* labelWrite = "Write";
inline constexpr const char* labelLock = "Lock";
inline constexpr const char* labelUnlock = "Unlock";
inline constexpr const char* labelSeek = "Seek";
inline constexpr const char* labelSeek64 = "Seek64";
inline constexpr const char* labelFstat = "fstat";
inline constexpr const char* labelFileLength64 = "filelengthi64";
inline constexpr const char* labelMakeDir = "mkdir";

// "<label>: file not open"
void composeNotOpen(char* messageArea, const char* label);
// "<label>: NULL data <size>"
void composeNullDataSize(char* messageArea, const char* label, int64_t size);
// "<label> failure <number>"
void composeFailureNumber(char* messageArea, const char* label, int64_t number);
// "<label> failure <number>: <name>"
void composeFailureOnName(char* messageArea, const char* label, int64_t number, const char* name);
