#pragma once
// The file object tower: thin layers over the run-time's descriptor-based
// file functions (file/runtime_table.h), root first:
//   dwDbFileBase <- dwDbFileWin <- dwDbFileAccess <- dwDbFileIo <- dwDbFileSeek
//   <- dwDbFileCall <- dwDbFile <- dwDbFileIoHigh <- dwDbFileTcp
//   <- dwDbFileBuffer <- dwDbFileLink
// Callers construct dwDbFileLink (or a class derived from it), open or
// create, use, and destroy; destruction closes the file.
//
//   dwDbFileLink file;
//   bool created;
//   if (!file.OpenOrCreate("logs/a.txt", &created) || !file.WriteString("x")) {
//       copyText(file.Message(), myMessageArea);
//   }
//
// Every operation returns true (or a position or value, -1 for failure);
// a failure leaves a composed message in the object's message area, e.g.
// "Open failure 2: logs\a.txt" (the number is the system's error number).
// A "quiet tag" that is not blank keeps an operation from writing any
// message. Names follow dwFileNameNormalize (file/file_name.h): the stored
// file name shows "\" separators; the platform turns them back into "/".
// Files are binary and opened deny-none: other objects and processes may
// read and write them at the same time, and appends land at the end.

#include "file/file_name.h"

#include <cstdint>

class dwBufferDynamic;

// Origins of Seek and Seek64.
inline constexpr int32_t dwSeekStart = 0;
inline constexpr int32_t dwSeekCurrent = 1;
inline constexpr int32_t dwSeekEnd = 2;

// Flag arguments of Access (readCheck), Create (closeAfter) and Open
// (readOnlyFlag, append), and of dwFileAccessible; any non-zero value sets a flag.
inline constexpr uint32_t dwAccessExists = 0;
inline constexpr uint32_t dwAccessReadable = 1;
inline constexpr uint32_t dwCreateKeepOpen = 0;
inline constexpr uint32_t dwCreateThenClose = 1;
inline constexpr uint32_t dwOpenReadWrite = 0;
inline constexpr uint32_t dwOpenReadOnly = 1;
inline constexpr uint32_t dwOpenAtPosition = 0; // writes go where the file position is
inline constexpr uint32_t dwOpenAppend = 1;     // every write goes to the end

// Fields of StatField.
inline constexpr int32_t dwStatSize = 0;
inline constexpr int32_t dwStatChangeTime = 1; // status change, standing for creation
inline constexpr int32_t dwStatModifyTime = 2;
inline constexpr int32_t dwStatAccessTime = 3;

class dwDbFileBase {
  public:
    dwDbFileBase();
    virtual ~dwDbFileBase();
    dwDbFileBase(const dwDbFileBase&) = delete;
    dwDbFileBase& operator=(const dwDbFileBase&) = delete;

    const char* Message() const { return messageArea; }
    const char* FileName() const { return fileName; }
    uint32_t ReadOnly() const { return readOnly; }

  protected:
    char messageArea[128];                 // last failure; blank after construction
    uint32_t readOnly;                     // read-only argument of the last Open; 0 after Create
    char fileName[dwFileNameCapacity + 1]; // normalised name of the last Open or Create
    uint32_t blocksReleased;               // counters of the object's own block handling; 0
    uint32_t blocksAllocated;
    char numberText[72]; // scratch for 64-bit number texts; zeroed
};

// The layer that owns the run-time table binding.
class dwDbFileWin : public dwDbFileBase {
  public:
    dwDbFileWin() = default;
    ~dwDbFileWin() override = default;

  protected:
    // dwRuntimeBind into this object's message area; true at once once the
    // binding was tried (later operations fall back per entry).
    [[nodiscard]] bool BindRuntime();
};

class dwDbFileAccess : public dwDbFileWin {
  public:
    dwDbFileAccess();
    ~dwDbFileAccess() override; // Close, which finds nothing open after the upper layers

    // True when name exists (readCheck 0) or is readable (readCheck non-zero).
    // Failure: "Access failure <n>: <name>" with the name as the caller gave
    // it. The object's file name and descriptor are not touched.
    [[nodiscard]] virtual bool Access(const char* name, uint32_t readCheck);
    // Closes, then creates or truncates name for reading and writing
    // (permission 0666 before the umask). "Create failure <n>: <file name>".
    // With closeAfter the result is that of Close; otherwise the file stays open.
    [[nodiscard]] virtual bool Create(const char* name, uint32_t closeAfter);
    // Closes, then opens an existing file: read-only, or for reading and
    // writing; with append every write goes to the end. Never creates.
    // "Open failure <n>: <file name>".
    [[nodiscard]] virtual bool Open(const char* name, uint32_t readOnlyFlag, uint32_t append);
    // False without a message when nothing is open; "Close failure <n>".
    // The object is closed afterwards in every case.
    virtual bool Close();
    // Forces written data to the disk: "Flush: file not open", "Flush:
    // failure to flush".
    [[nodiscard]] virtual bool Flush();
    virtual bool IsOpen() const { return descriptor >= 0; }
    // Writes out a write-behind buffer; here nothing is pending: true.
    [[nodiscard]] virtual bool FlushPending() { return true; }

    int32_t Descriptor() const { return descriptor; }

  protected:
    // FlushPending when the pending-write flag is set.
    [[nodiscard]] bool FlushIfPending();

    int32_t descriptor;    // the run-time's descriptor; -1 when closed (open exactly when >= 0)
    uint32_t pendingWrite; // non-zero while a write-behind buffer is attached; 0
};

class dwDbFileIo : public dwDbFileAccess {
  public:
    dwDbFileIo();
    ~dwDbFileIo() override = default;

    // Reads at most size bytes; count (when given) receives the number read,
    // 0 at the end of the file. "Read: NULL data <size>" for no buffer or a
    // size below 1, "Read: file not open", "Read: failure to read <size> bytes".
    [[nodiscard]] virtual bool Read(void* buffer, int32_t size, int32_t* count);
    // "Write: NULL data <size>" for no data or a size below 1, "Write: file
    // not open", "Write: failure to write <size> bytes". A short write is
    // not reported.
    [[nodiscard]] virtual bool Write(const void* data, int32_t size);
    // Waits for and takes a lock of length bytes from the current position.
    // "Lock: file not open", "Lock failure <n>".
    [[nodiscard]] virtual bool Lock(int32_t length);
    // "Unlock: file not open", "Unlock failure <n>", and without a run-time
    // entry "lock: NULL data".
    [[nodiscard]] virtual bool Unlock(const char* quietTag, int32_t length);

    int32_t BytesWritten() const { return bytesWritten; }
    uint32_t LineEndBytes() const { return lineEndBytes; }

  protected:
    int32_t bytesWritten;  // sum of the sizes of successful Writes; wraps past 2 GiB
    uint32_t lineEndBytes; // grows by 2 with each WriteNl
};

class dwDbFileSeek : public dwDbFileIo {
  public:
    dwDbFileSeek() = default;
    ~dwDbFileSeek() override = default;

    // The new position, or -1: "Seek < 0" (origin 0, negative offset),
    // "Seek: file not open", "Seek failure <n> <offset>", and "Seek went eof"
    // when origin 0 does not end at offset. Positions fit 31 bits.
    virtual int32_t Seek(int32_t offset, const char* quietTag, int32_t origin);
    // Size (which 0) or a time in seconds since 1970 (1 change, 2
    // modification, 3 access), or -1: "fstat: file not open", "fstat
    // failure", or "wrong data <which>" appended.
    virtual int32_t StatField(int32_t which);
    // Seek with the 64-bit offset high:low; texts "Seek64 < 0", "Seek64:
    // file not open", "Seek64 failure <n>", "Seek64 went eof".
    virtual int64_t Seek64(int32_t offsetLow, int32_t offsetHigh, const char* quietTag,
                           int32_t origin);
    // The 64-bit length, or -1: "filelengthi64: file not open",
    // "filelengthi64 failure", "file size64 not available".
    virtual int64_t Length64();

  protected:
    // The checks before a seek: "<label> < 0" for a negative start, "<label>:
    // file not open", then pending writes. area may be null (quiet).
    [[nodiscard]] bool ReadyToSeek(const char* label, bool negativeStart, char* area);
};

class dwDbFileCall : public dwDbFileSeek {
  public:
    dwDbFileCall() = default;
    ~dwDbFileCall() override = default;

    // One folder level: "need dir", "mkdir failure <n>, <name> exists or
    // write protected".
    [[nodiscard]] virtual bool MakeDir(const char* name);
    // The current working folder, cut to 63 characters, into the bounded
    // text out (blank when it cannot be read); true.
    virtual bool CurrentDir(char* out);
    // Removes a file that Exists can open: "delete not allowed <name>" for
    // the extension "d00", the probe's message, "delete failure <name>".
    [[nodiscard]] virtual bool Delete(const char* name);

    // Opens name read-only as a probe. Success writes "file already exists
    // <name>" into messageArea (when given), closes and gives true; failure
    // leaves the Open message in the object's message area.
    bool Exists(const char* name, char* messageArea);
    // An existing file is opened for reading and writing in append mode, a
    // missing one is created (created = 1). The file is left open.
    [[nodiscard]] bool OpenOrCreate(const char* name, uint32_t* created);
};

class dwDbFile : public dwDbFileCall {
  public:
    dwDbFile() = default;
    ~dwDbFile() override = default;
};

class dwDbFileIoHigh : public dwDbFile {
  public:
    dwDbFileIoHigh();
    ~dwDbFileIoHigh() override; // releases the line buffer

  protected:
    char* lineBuffer; // owned 1024-byte work area of the line reader; null until needed
};

class dwDbFileTcp : public dwDbFileIoHigh {
  public:
    dwDbFileTcp() = default;
    ~dwDbFileTcp() override = default;
};

class dwDbFileBuffer : public dwDbFileTcp {
  public:
    dwDbFileBuffer();
    ~dwDbFileBuffer() override; // Close (writing out what is held), then frees the buffer

    // With a write-behind buffer the data is held; it is written out once
    // the buffer holds flushThreshold bytes or more (threshold 0: never by
    // Write). Without one, the plain write.
    [[nodiscard]] bool Write(const void* data, int32_t size) override;
    // Writes the held bytes with the plain write and empties the buffer.
    [[nodiscard]] bool FlushPending() override;

  protected:
    uint32_t flushThreshold;      // held size at which Write writes out; 0
    dwBufferDynamic* writeBehind; // owned; null unless a write-behind buffer is attached
};

class dwDbFileLink : public dwDbFileBuffer {
  public:
    dwDbFileLink() = default;
    ~dwDbFileLink() override = default;

    virtual bool IsLinkOpen() const { return IsOpen(); }

    // The text's characters up to its NUL; an empty text writes nothing.
    [[nodiscard]] bool WriteString(const char* text);
    // The text without its trailing blanks; a blank text writes nothing.
    [[nodiscard]] bool WriteText(const char* text);
    // CR LF; line-end bytes grow by 2.
    [[nodiscard]] bool WriteNl();
};

// Access through a temporary dwDbFileLink: can name be read (readCheck
// non-zero) or does it exist? Any absolute or relative path works, with "/"
// or "\" separators. The message is discarded.
[[nodiscard]] bool dwFileAccessible(const char* name, uint32_t readCheck);
