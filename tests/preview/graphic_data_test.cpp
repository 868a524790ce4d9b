// Graphic data decoded into bitmaps, and graphics kept under their names.

#include "preview/graphic_data.h"
#include "preview/graphic_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string hexOf(const uint8_t* bytes, int32_t count) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (int32_t at = 0; at < count; at++) {
        hex += digits[bytes[at] >> 4];
        hex += digits[bytes[at] & 0xF];
    }
    return hex;
}

struct HexCase {
    const char* name;
    const char* data;
    int32_t bytesPerRow;
    int32_t total;
    const char* bitmap; // hex, or null when the data is malformed
};

TEST(GraphicData, HexWithRepeatLettersAndRowEnds) {
    const HexCase cases[] = {
        {"plain digits, either case", "0fA5", 2, 2, "0FA5"},
        {"line ends and blanks between digits", "F0\r\n 0F", 2, 2, "F00F"},
        {"repeat letter: M is 7", "M6F", 4, 4, "6666666F"},
        {"repeat letters add up: hI is 43", "hIA", 22, 22,
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA0"},
        {"comma ends the row white", "F,FF", 2, 4, "F000FF00"},
        {"exclamation mark ends the row black", "0!0,", 2, 4, "0FFF0000"},
        {"colon repeats the row above", "A5C3::", 2, 6, "A5C3A5C3A5C3"},
        {"colon in the first row is white", ":F", 1, 2, "00F0"},
        {"data past the size is not read", "FFFFFF", 1, 2, "FFFF"},
        {"short data leaves the rest white", "8", 2, 2, "8000"},
        {"letter that is no digit", "F#", 1, 1, nullptr},
        {"repeat letter before a comma", "G,", 1, 1, nullptr},
        {"repeat letter at the end", "FK", 2, 2, nullptr},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t bitmap[64] = {};
        const char* failure = decodeZplGraphicData(
            c.data, static_cast<int32_t>(std::strlen(c.data)), c.bytesPerRow, bitmap, c.total);
        if (c.bitmap == nullptr) {
            EXPECT_STREQ(failure, "graphic data malformed");
        } else {
            EXPECT_EQ(failure, nullptr);
            EXPECT_EQ(hexOf(bitmap, c.total), c.bitmap);
        }
    }
}

TEST(GraphicData, Base64FormsCheckTheirCrc) {
    // "hello" and "Hi!" as base64 (outside tool: base64(1)); CRCs of the
    // base64 texts from Python's binascii.crc_hqx(text, 0).
    struct Case {
        const char* name;
        const char* data;
        const char* failure;
        const char* bitmap;
    } const cases[] = {
        {"base64", ":B64:SGkh:4CA4", nullptr, "486921"},
        {"zlib in base64", ":Z64:eJzLSM3JyQcABiwCFQ==:7AB1", nullptr, "68656C6C6F"},
        {"CRC one off", ":B64:SGkh:4CA5", "graphic CRC does not match", nullptr},
        {"no CRC", ":B64:SGkh", "graphic CRC missing", nullptr},
        {"zlib data cut short", ":Z64:eJzLSM3J:BA2A", "compressed graphic data damaged", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t bitmap[8] = {};
        const int32_t total =
            c.bitmap == nullptr ? 5 : static_cast<int32_t>(std::strlen(c.bitmap) / 2);
        const char* failure = decodeZplGraphicData(
            c.data, static_cast<int32_t>(std::strlen(c.data)), 1, bitmap, total);
        if (c.failure != nullptr) {
            EXPECT_STREQ(failure, c.failure);
        } else {
            EXPECT_EQ(failure, nullptr);
            EXPECT_EQ(hexOf(bitmap, total), c.bitmap);
        }
    }
}

TEST(GraphicData, CrcCheckValue) {
    // The published check value of CRC-16 with polynomial 0x1021 from 0.
    EXPECT_EQ(graphicCrc16("123456789", 9), 0x31C3);
}

TEST(GraphicStore, NamesAsThePrinterSpellsThem) {
    const char* const cases[][2] = {
        {"logo", "R:LOGO.GRF"},
        {"e:box.grf", "E:BOX.GRF"},
        {" R:A.PNG \r\n", "R:A.PNG"},
        {"B:PART", "B:PART.GRF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        char name[graphicNameCapacity + 1];
        graphicObjectName(c[0], static_cast<int32_t>(std::strlen(c[0])), name);
        EXPECT_STREQ(name, c[1]);
    }
}

TEST(GraphicStore, KeepsReplacesAndDeletesByPattern) {
    dwGraphicStore store;
    const uint8_t first[] = {0x81, 0x42};
    const uint8_t second[] = {0xFF, 0x00, 0x18};
    ASSERT_TRUE(store.Store("R:ONE.GRF", GraphicBitmap{first, 1, 2}));
    ASSERT_TRUE(store.Store("R:TWO.GRF", GraphicBitmap{first, 2, 1}));
    ASSERT_TRUE(store.Store("E:ONE.GRF", GraphicBitmap{first, 1, 2}));
    ASSERT_TRUE(store.Store("R:ONE.GRF", GraphicBitmap{second, 1, 3}));
    GraphicBitmap found{};
    ASSERT_TRUE(store.Find("R:ONE.GRF", &found));
    EXPECT_EQ(hexOf(found.bits, found.bytesPerRow * found.rows), "FF0018");
    EXPECT_EQ(store.Delete("R:*.GRF"), 2);
    EXPECT_FALSE(store.Find("R:TWO.GRF", &found));
    EXPECT_TRUE(store.Find("E:ONE.GRF", &found));
    EXPECT_EQ(store.Delete("?:O?E.*"), 1);
}

} // namespace
