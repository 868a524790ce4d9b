#pragma once
// Append-only text logs. Each record is written by a temporary object that
// opens (or creates) the log, appends and closes it again, so no log stays
// open between records. Logging never fails its caller: a log that cannot
// be opened or created (a read-only file, say) drops the record silently.
//
// A record, every line ending in CR LF:
//   -------...-------               79 hyphens, when the separator flag is set
//   05/07/2024  13:05:09  send              client 7, 5 bytes
//   (empty line)                    the payload block, when a payload with a
//   hello                           length above 0 is given: its bytes exactly
// Header columns: 1-10 date (mm/dd/yyyy), 13-20 time (hh:mm:ss, 24 hours),
// 23-40 kind (cut at 18), 41-127 description (cut at column 127). A payload
// text given with length 0 goes on the header line instead, two blanks after
// the description, within the same 127 columns. Trailing blanks are dropped.
//
// The network client logs each transfer with
//   dwLogRecord("send", "client 7, 5 bytes", 0, data, 5, 1);   // to "message.log"

#include "file/db_file.h"

#include <cstdint>

// Characters of a log path and of the header line.
inline constexpr int32_t dwLogPathCapacity = 63;
inline constexpr int32_t dwLogHeaderCapacity = 127;

class dwLogFile : public dwDbFileLink {
  public:
    // SetName(name) when name is not blank.
    explicit dwLogFile(const char* name);
    ~dwLogFile() override; // Close

    // The log path becomes name, cut to 63 characters. A name with "/", "\"
    // or ":" is used as it is; a bare name lands in the log folder, which is
    // the current working folder. A blank name fails with "need log file name".
    [[nodiscard]] bool SetName(const char* name);
    // True when open; otherwise (after SetName of a non-blank name) opens the
    // log for appending, or creates it.
    [[nodiscard]] bool EnsureOpen(const char* name);
    // EnsureOpen (false when that fails), then the text without trailing
    // blanks and CR LF; true whether or not the writes succeed.
    bool WriteLine(const char* text);

    const char* LogPath() const { return logPath; }

  protected:
    char logPath[dwLogPathCapacity + 1]; // blank until SetName succeeds
};

class logFileFmt : public dwLogFile {
  public:
    // Writes one record to logName ("dw.log" when blank) while being
    // constructed; the file is closed when the object is destroyed. payload
    // may be null; length counts its bytes (0: a text for the header line).
    logFileFmt(const char* kind, const char* description, const char* payload, int32_t length,
               const char* logName, uint32_t separator);
    ~logFileFmt() override = default;
};

// One record to "message.log", or "error.log" when errorFlag is set. Both
// give false when the log could not be opened or created (or the record not
// even be made), so that a caller may say so: nothing else does.
bool dwLogRecord(const char* kind, const char* description, uint32_t errorFlag, const char* payload,
                 int32_t length, uint32_t separator);
// One record to fileName.
bool dwLogRecordTo(const char* kind, const char* description, const char* payload, int32_t length,
                   const char* fileName, uint32_t separator);
