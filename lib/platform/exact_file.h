#pragma once
// A whole file written under exactly the name given: unlike the library's
// file objects, no separator is turned, no blank dropped and nothing cut, so
// "out\x.svg" on a POSIX system is one file of that name in the working
// folder, not x.svg in a folder "out". An existing file is replaced.

#include <cstdint>

// size bytes of data into the file path (made or emptied first, readable and
// writable as the umask allows). 0 when written, else the system's error
// number (ENOENT 2 for a missing folder, EACCES 13, ENAMETOOLONG...).
[[nodiscard]] int32_t writeExactFile(const char* path, const void* data, uint32_t size);
