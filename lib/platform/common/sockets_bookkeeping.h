#pragma once
// The start-up count and version rule of the socket layer, the same on
// both sides: a start-up grants the version asked for, or the highest the
// layer offers when more is asked. Not for use outside lib/platform.

#include <cstdint>

// Orders version words (major in the low byte): 1.1 < 2.0 < 2.2.
int32_t socketsVersionRank(uint16_t version);
// The highest version a start-up grants (setSocketsHighestVersion).
uint16_t socketsHighestOffered();
// The version granted for a request when the layer offers up to highest.
uint16_t socketsGrantedVersion(uint16_t requested, uint16_t highest);
// One more open start-up.
void noteSocketsStartup();
// One start-up fewer; false (and 10093 recorded) when none was open.
[[nodiscard]] bool noteSocketsCleanup();
