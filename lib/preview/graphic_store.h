#pragma once
// dwGraphicStore: graphics kept under a name for the length of one label
// text, as a printer keeps what ~DG downloads until ^ID deletes it.
//
// Names are as the printer spells them: device, name and extension in upper
// case; a name given without device is on "R:", without extension ".GRF":
//   "logo" gives "R:LOGO.GRF", "e:box.grf" gives "E:BOX.GRF".

#include "preview/graphic_data.h"
#include "text/buffer_dynamic.h"

#include <cstdint>

inline constexpr int32_t graphicNameCapacity = 31;
inline constexpr int32_t graphicStoreCapacity = 64;
// Bytes of bits stored in one label text, replaced and deleted ones counted.
inline constexpr int64_t graphicPoolCapacity = 16LL * graphicByteCapacity;

// The printer's name of count bytes of object name into name
// (graphicNameCapacity + 1 bytes, NUL-terminated; a longer name is cut);
// blanks and line ends around it do not count.
void graphicObjectName(const char* text, int32_t count, char* name);

class dwGraphicStore {
  public:
    dwGraphicStore() = default;
    ~dwGraphicStore() = default;
    dwGraphicStore(const dwGraphicStore&) = delete;
    dwGraphicStore& operator=(const dwGraphicStore&) = delete;

    // Keeps a copy of the bitmap under name, in place of one kept before;
    // false when the store is full (graphicStoreCapacity names,
    // graphicPoolCapacity bytes) or its pool cannot grow.
    [[nodiscard]] bool Store(const char* name, const GraphicBitmap& bitmap);
    // The bitmap kept under name; false when there is none. Its bits are
    // valid until the next Store.
    [[nodiscard]] bool Find(const char* name, GraphicBitmap* bitmap);
    // Forgets the graphics whose names match pattern ("*" any run of
    // characters, "?" one: "R:*.GRF"); how many they were.
    int32_t Delete(const char* pattern);

  private:
    struct Entry {
        char name[graphicNameCapacity + 1]; // NUL-terminated; empty: a free entry
        uint32_t offset;                    // of the bits in the pool
        int32_t bytesPerRow;
        int32_t rows;
    };
    Entry entries[graphicStoreCapacity] = {};
    dwBufferDynamic pool; // bits of every graphic stored, deleted ones too
};
