#pragma once
// A growable byte buffer. Every byte past the stored ones is zero, so the
// contents can also be read as a NUL-terminated text.
//
// Growth: the first allocation is 16384 bytes (or count + 1 when larger);
// later growth is additive, old capacity + max(count + 1, 65536), so a buffer
// filled one byte at a time is copied once per 64 KiB. Example: capacity
// 16384 with 16380 bytes takes one more byte without growing (16381 < 16382);
// the next byte grows it to 81920.
//
// Memory is zeroed when allocated, before an old block is freed and before
// the storage is released. Every failure leaves a message in the buffer's
// message area, returns false and keeps the stored bytes and length. The
// data of Add and Insert may point into the buffer's own bytes.

#include <cstdint>

class dwBufferDynamic {
  public:
    dwBufferDynamic();
    virtual ~dwBufferDynamic();
    dwBufferDynamic(const dwBufferDynamic&) = delete;
    dwBufferDynamic& operator=(const dwBufferDynamic&) = delete;

    // Appends count bytes. Null data or count 0: "dwBufferDynamic Add NULL
    // data 0". When progressText (a bounded text) is given it becomes
    // "received <length> bytes, chunk <count>", with " from <sourceName>"
    // when the source name is not blank.
    [[nodiscard]] virtual bool Add(const void* data, uint32_t count, char* progressText,
                                   const char* sourceName);
    // As Add, but the bytes go in at position when 0 <= position < length
    // (the bytes from position on move up); any other position appends.
    [[nodiscard]] virtual bool Insert(const void* data, uint32_t count, int32_t position,
                                      char* progressText, const char* sourceName);
    // Add of count characters of text; count 0 means the whole text, and an
    // empty text then succeeds unchanged. A failure copies the buffer's
    // message into the caller's message area.
    [[nodiscard]] virtual bool AddText(const char* text, char* messageArea, uint32_t count);
    // Storage for count more bytes without adding them, grown as Add grows
    // it. A caller that reserves its own length whenever it runs out grows
    // the buffer geometrically. Count 0: "dwBufferDynamic Add NULL data 0".
    [[nodiscard]] bool Reserve(uint32_t count);
    // The storage (null without storage); count, when given, receives the
    // length. Without storage or with no bytes the message becomes "NULL data".
    virtual char* Contents(uint32_t* count);

    uint32_t Length() const { return length; }
    uint32_t Capacity() const { return capacity; }
    const char* Message() const { return message; }
    // Length 0, storage kept. The used bytes are zeroed whatever wipe says,
    // so the zero tail holds also for callers that pass false.
    void Reset(bool wipe);
    // Keeps the first count bytes; those after them are zeroed. A count at
    // or past the length changes nothing.
    void Truncate(uint32_t count);
    // Zeroes the used bytes and frees the storage; the buffer starts afresh.
    void Release();

  private:
    // First allocation: max(count + 1, initialSize) bytes.
    [[nodiscard]] bool Alloc(uint32_t count);
    // Growth by max(count + 1, growthStep); the old storage stays on failure.
    [[nodiscard]] bool Realloc(uint32_t count);
    // A zeroed block for the storage; null with a message past the largest block.
    [[nodiscard]] char* NewStorage(int64_t size);
    // Add and Insert: position as Insert takes it, -1 to append.
    [[nodiscard]] bool Put(const void* data, uint32_t count, int32_t position, char* progressText,
                           const char* sourceName);
    // When data lies inside the storage, *aside receives a copy of its count
    // bytes (released by the caller with releaseWiped); else null. False
    // with a message when the copy cannot be made.
    [[nodiscard]] bool SetAside(const void* data, uint32_t count, char** aside);
    // The bytes into storage that has room for them, at position or appended.
    void Place(const void* data, uint32_t count, int32_t position);
    // Storage for count more bytes: Alloc or, when needed, Realloc.
    [[nodiscard]] bool MakeRoom(const void* data, uint32_t count);
    // "dwBufferDynamic <operation> NULL data 0" or "... wrong data".
    void Fail(const char* operation, bool wrongData);
    void WriteProgress(uint32_t count, char* progressText, const char* sourceName) const;

    char message[64];     // last failure; blank when nothing has failed
    uint32_t initialSize; // bytes of the first allocation: 16384
    uint32_t growthStep;  // least bytes added on growth: 65536
    char* storage;        // owned; null until the first append
    uint32_t capacity;    // bytes of storage; 0 without storage
    uint32_t length;      // bytes in use; length < capacity with storage
};
