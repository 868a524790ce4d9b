#include "text/base64.h"

#include "support/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string encoded(dwBase64& codec) {
    uint32_t length = 0;
    const char* text = codec.Encoded(&length);
    return text == nullptr ? std::string() : std::string(text, length);
}

std::string decoded(dwBase64& codec) {
    uint32_t length = 0;
    const unsigned char* bytes = codec.Decoded(&length);
    return bytes == nullptr ? std::string()
                            : std::string(reinterpret_cast<const char*>(bytes), length);
}

struct EncodeCase {
    const char* name;
    std::string input;
    bool lineBreaks;
    bool urlSafe;
    std::string expected;
};

TEST(Base64, EncodesGroupsPaddingAndVariants) {
    const std::string bytes57(57, 'a');
    std::string full; // 76 characters: "aaa" encodes to "YWFh"
    for (int i = 0; i < 19; ++i) {
        full += "YWFh";
    }
    const EncodeCase cases[] = {
        {"three bytes", "Man", false, false, "TWFu"},
        {"two bytes pad once", "Ma", false, false, "TWE="},
        {"one byte pads twice", "M", false, false, "TQ=="},
        {"longer text", "foobar", false, false, "Zm9vYmFy"},
        {"url-safe swaps + and /", "\xfb\xff", false, true, "-_8="},
        {"plain keeps + and /", "\xfb\xff", false, false, "+/8="},
        {"57 bytes: one full line and CR LF", bytes57, true, false, full + "\r\n"},
        {"58 bytes: no CR LF after the short line", bytes57 + "a", true, false,
         full + "\r\n" + "YQ=="},
        {"no breaks without the option", bytes57, false, false, full},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        dwBase64 codec;
        ASSERT_TRUE(codec.Encode(c.input.data(), static_cast<uint32_t>(c.input.size()),
                                 c.lineBreaks, c.urlSafe));
        EXPECT_EQ(encoded(codec), c.expected);
        EXPECT_EQ(decoded(codec), c.input); // the input stays readable
        EXPECT_EQ(codec.Encoded(nullptr)[c.expected.size()], '\0');
    }
}

struct DecodeCase {
    const char* name;
    std::string input;
    bool spacesAsPlus;
    bool urlSafe;
    std::string expected;
    std::string normalised; // what Encoded gives afterwards
};

TEST(Base64, DecodesLenientlyAndKeepsNormalisedInput) {
    const DecodeCase cases[] = {
        {"blank skipped", "TW Fu", false, false, "Man", "TW Fu"},
        {"blank read as plus", "TW Fu", true, false, "Mo\x85", "TW+Fu"},
        {"no padding", "TWE", false, false, "Ma", "TWE"},
        {"padding", "TQ==", false, false, "M", "TQ=="},
        {"single character gives nothing", "T", false, false, "", "T"},
        {"url-safe", "-_8=", false, true, "\xfb\xff", "+/8="},
        {"line ends and junk skipped", "TW*Fu\r\nTW.E=", false, false, "ManMa", "TW*Fu\r\nTW.E="},
        {"only padding", "====", false, false, "", "===="},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        dwBase64 codec;
        ASSERT_TRUE(codec.Decode(c.input.data(), static_cast<uint32_t>(c.input.size()),
                                 c.spacesAsPlus, c.urlSafe));
        EXPECT_EQ(decoded(codec), c.expected);
        EXPECT_EQ(encoded(codec), c.normalised);
        EXPECT_NE(codec.Decoded(nullptr), nullptr);
    }
}

// Every byte value, every length that ends a group differently, every form.
TEST(Base64, RoundTripsAllBytesInEveryForm) {
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all += static_cast<char>(i);
    }
    for (bool lineBreaks : {false, true}) {
        for (bool urlSafe : {false, true}) {
            for (uint32_t length : {1u, 2u, 3u, 56u, 57u, 58u, 114u, 256u}) {
                SCOPED_TRACE(std::to_string(length) + (lineBreaks ? " lines" : "") +
                             (urlSafe ? " url-safe" : ""));
                const std::string input = all.substr(256 - length);
                dwBase64 codec;
                ASSERT_TRUE(codec.Encode(input.data(), length, lineBreaks, urlSafe));
                const std::string text = encoded(codec);
                EXPECT_EQ(text.find_first_of(urlSafe ? "+/" : "-_"), std::string::npos);
                ASSERT_TRUE(
                    codec.Decode(text.data(), static_cast<uint32_t>(text.size()), false, urlSafe));
                EXPECT_EQ(decoded(codec), input);
            }
        }
    }
}

TEST(Base64, MissingInputFailsAndClearsBothForms) {
    dwBase64 codec;
    EXPECT_EQ(codec.Encoded(nullptr), nullptr);
    EXPECT_EQ(shownMessage(codec), "no data found");

    ASSERT_TRUE(codec.Encode("abc", 3, false, false));
    EXPECT_FALSE(codec.Encode(nullptr, 3, false, false));
    EXPECT_EQ(shownMessage(codec), "need data");
    uint32_t length = 7;
    EXPECT_EQ(codec.Decoded(&length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(shownMessage(codec), "no data found");

    EXPECT_FALSE(codec.Decode("TWFu", 0, false, false));
    EXPECT_EQ(shownMessage(codec), "need data");
    EXPECT_EQ(codec.Encoded(nullptr), nullptr);
}

// Sizes whose blocks would pass 32 bits fail like an allocation, before any
// input byte is read (the counts here are far larger than the data given).
TEST(Base64, OversizedCountsFailBeforeReading) {
    const char data[4] = {'T', 'W', 'F', 'u'};
    for (uint32_t count : {0xFFFFFFFFu, 0x60000000u}) {
        SCOPED_TRACE(count);
        dwBase64 codec;
        EXPECT_FALSE(codec.Encode(data, count, false, false));
        EXPECT_EQ(shownMessage(codec), "not enough memory");
        EXPECT_EQ(codec.Decoded(nullptr), nullptr);
    }
    dwBase64 codec;
    EXPECT_FALSE(codec.Decode(data, 0x7FFFFFFFu, false, false));
    EXPECT_EQ(shownMessage(codec), "not enough memory");
    EXPECT_EQ(codec.Encoded(nullptr), nullptr);
}

} // namespace
