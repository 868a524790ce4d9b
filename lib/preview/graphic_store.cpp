#include "preview/graphic_store.h"

#include "text/char_class.h"

#include <cstring>

namespace {

// "*" matches any run of characters, "?" any one; the rest matches itself.
bool matchesPattern(const char* pattern, const char* name) {
    if (*pattern == '\0') {
        return *name == '\0';
    }
    if (*pattern == '*') {
        return matchesPattern(pattern + 1, name) ||
               (*name != '\0' && matchesPattern(pattern, name + 1));
    }
    return *name != '\0' && (*pattern == '?' || *pattern == *name) &&
           matchesPattern(pattern + 1, name + 1);
}

void appendChar(char* name, int32_t* length, char c) {
    if (*length < graphicNameCapacity) {
        name[(*length)++] = c;
    }
}

} // namespace

void graphicObjectName(const char* text, int32_t count, char* name) {
    while (count > 0 && isWhite(static_cast<unsigned char>(text[0]))) {
        text++;
        count--;
    }
    while (count > 0 && isWhite(static_cast<unsigned char>(text[count - 1]))) {
        count--;
    }
    int32_t length = 0;
    const bool hasDevice = count >= 2 && text[1] == ':';
    if (!hasDevice) {
        appendChar(name, &length, 'R');
        appendChar(name, &length, ':');
    }
    bool hasExtension = false;
    for (int32_t at = 0; at < count; at++) {
        hasExtension = hasExtension || (text[at] == '.' && (!hasDevice || at > 1));
        appendChar(name, &length, static_cast<char>(toUpper(static_cast<unsigned char>(text[at]))));
    }
    if (!hasExtension) {
        for (const char* extension = ".GRF"; *extension != '\0'; extension++) {
            appendChar(name, &length, *extension);
        }
    }
    name[length] = '\0';
}

bool dwGraphicStore::Store(const char* name, const GraphicBitmap& bitmap) {
    (void)Delete(name);
    Entry* free = nullptr;
    for (Entry& entry : entries) {
        if (entry.name[0] == '\0') {
            free = &entry;
            break;
        }
    }
    const int64_t size = static_cast<int64_t>(bitmap.bytesPerRow) * bitmap.rows;
    if (free == nullptr || size < 1 || pool.Length() + size > graphicPoolCapacity ||
        !pool.Add(bitmap.bits, static_cast<uint32_t>(size), nullptr, nullptr)) {
        return false;
    }
    std::strncpy(free->name, name, graphicNameCapacity);
    free->name[graphicNameCapacity] = '\0';
    free->offset = pool.Length() - static_cast<uint32_t>(size);
    free->bytesPerRow = bitmap.bytesPerRow;
    free->rows = bitmap.rows;
    return true;
}

bool dwGraphicStore::Find(const char* name, GraphicBitmap* bitmap) {
    for (const Entry& entry : entries) {
        if (entry.name[0] != '\0' && std::strcmp(entry.name, name) == 0) {
            const auto* bits = reinterpret_cast<const uint8_t*>(pool.Contents(nullptr));
            *bitmap = GraphicBitmap{bits + entry.offset, entry.bytesPerRow, entry.rows};
            return true;
        }
    }
    return false;
}

int32_t dwGraphicStore::Delete(const char* pattern) {
    int32_t deleted = 0;
    for (Entry& entry : entries) {
        if (entry.name[0] != '\0' && matchesPattern(pattern, entry.name)) {
            entry.name[0] = '\0';
            deleted++;
        }
    }
    return deleted;
}
