// The SVG document: its size in millimetres and dots, and label text that
// cannot break out of its element whatever bytes the label holds.

#include "preview/label_preview.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Drawn {
    bool done;
    std::string svg;
    std::string report;
};

Drawn draw(uint32_t language, const std::string& text, int32_t dotsPerMm = 8) {
    dwBufferDynamic svg;
    dwBufferDynamic report;
    char message[128] = {};
    const bool done = previewLabels(language, text.data(), static_cast<int32_t>(text.size()),
                                    dotsPerMm, svg, report, message);
    uint32_t length = 0;
    const char* svgText = svg.Contents(&length);
    uint32_t reportLength = 0;
    const char* reportText = report.Contents(&reportLength);
    return Drawn{done, svgText == nullptr ? "" : std::string(svgText, length),
                 reportText == nullptr ? "" : std::string(reportText, reportLength)};
}

struct SizeCase {
    const char* name;
    uint32_t language;
    int32_t dotsPerMm;
    std::string text;
    const char* head; // the size attributes of the svg element
};

TEST(SvgOutput, SizeInMillimetresAndDots) {
    // 4 x 6 inches at 203, 300 and 600 dots per inch; labels 2 mm apart.
    const SizeCase cases[] = {
        {"default at 8 dots per mm", previewZpl, 8, "^XA^XZ",
         "width=\"101.500mm\" height=\"152.250mm\" viewBox=\"0 0 812 1218\""},
        {"default at 12 dots per mm", previewAscii, 12, "x",
         "width=\"100.000mm\" height=\"150.000mm\" viewBox=\"0 0 1200 1800\""},
        {"default at 24 dots per mm", previewEpl, 24, "N\nP1\n",
         "width=\"100.000mm\" height=\"150.000mm\" viewBox=\"0 0 2400 3600\""},
        {"two labels side by side", previewZpl, 8, "^XA^PW400^LL300^XZ^XA^PW200^LL100^XZ",
         "width=\"77.000mm\" height=\"37.500mm\" viewBox=\"0 0 616 300\""},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn drawn = draw(c.language, c.text, c.dotsPerMm);
        ASSERT_TRUE(drawn.done);
        EXPECT_NE(drawn.svg.find(c.head), std::string::npos) << drawn.svg.substr(0, 300);
    }
}

struct TextCase {
    const char* name;
    std::string text;
    const char* shown; // the text element's content
};

TEST(SvgOutput, LabelTextStaysText) {
    const TextCase cases[] = {
        {"markup characters", "^XA^FO0,0^FD<a&b>\"c'^FS^XZ", ">&lt;a&amp;b&gt;&quot;c'</title>"},
        {"a control character", "^XA^FH^FO0,0^FDa_01b_7Fc^FS^XZ", ">a?b?c</title>"},
        {"malformed UTF-8", "^XA^CI28^FO0,0^FDa\xFF\xC3\x28^FS^XZ",
         ">a\xEF\xBF\xBD\xEF\xBF\xBD(</title>"},
        {"overlong and surrogate forms", "^XA^CI28^FO0,0^FD\xC0\xAF\xED\xA0\x80^FS^XZ",
         ">\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD</title>"},
        // XML allows neither noncharacter: the picture would not be well-formed.
        {"U+FFFE and U+FFFF",
         "^XA^CI28^FO0,0^FDa\xEF\xBF\xBE\xEF\xBF\xBF"
         "b^FS^XZ",
         ">a\xEF\xBF\xBD\xEF\xBF\xBD"
         "b</title>"},
        {"U+FFFF through ^FH", "^XA^CI28^FH^FO0,0^FDa_EF_BF_BFb^FS^XZ",
         ">a\xEF\xBF\xBD"
         "b</title>"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn drawn = draw(previewZpl, c.text);
        ASSERT_TRUE(drawn.done);
        EXPECT_NE(drawn.svg.find(c.shown), std::string::npos) << drawn.svg;
    }
}

TEST(SvgOutput, OmissionGivesReportLineAndRedCorner) {
    const Drawn plain = draw(previewZpl, "^XA^FO0,0^GB10,10,1^FS^XZ");
    const Drawn omitted = draw(previewZpl, "^XA\n^FO0,0^GB10,10,1^FS\n^GFC,1,1,1,\x01^FS^XZ");
    EXPECT_EQ(plain.report, "");
    EXPECT_EQ(omitted.report, "^GF at line 3: not drawn, compressed binary graphics\n");
    EXPECT_EQ(plain.svg.find("fill=\"#d00\""), std::string::npos);
    EXPECT_NE(omitted.svg.find("fill=\"#d00\""), std::string::npos);
}

TEST(SvgOutput, InvertedLabelTurnsAboutItsCentre) {
    const Drawn upright = draw(previewZpl, "^XA^PW400^LL300^FO0,0^GB10,10,10^FS^XZ");
    const Drawn inverted = draw(previewZpl, "^XA^POI^PW400^LL300^FO0,0^GB10,10,10^FS^XZ");
    const char* turn = "<g transform=\"translate(400 300) rotate(180)\">";
    EXPECT_EQ(upright.svg.find(turn), std::string::npos);
    EXPECT_NE(inverted.svg.find(turn), std::string::npos) << inverted.svg;
}

// ^FO keeps the turned field's top-left corner at the origin; ^FT turns the
// text about its baseline origin, which stays where it is.
TEST(SvgOutput, TurnedTextAboutItsOrigin) {
    const Drawn corner = draw(previewZpl, "^XA^FO100,200^A0R,40,40^FDUp^FS^XZ");
    const Drawn baseline = draw(previewZpl, "^XA^FT100,200^A0R,40,40^FDUp^FS^XZ");
    EXPECT_NE(corner.svg.find("translate(140 200) rotate(90) translate(-100 -200)"),
              std::string::npos);
    EXPECT_NE(baseline.svg.find("translate(100 200) rotate(90) translate(-100 -200)"),
              std::string::npos);
}

TEST(SvgOutput, TooManyLabelsFailWithAMessage) {
    std::string text;
    for (int i = 0; i < 65; i++) {
        text += "^XA^XZ";
    }
    dwBufferDynamic svg;
    dwBufferDynamic report;
    char message[128];
    std::fill(std::begin(message), std::end(message), ' ');
    message[127] = '\0';
    EXPECT_FALSE(previewLabels(previewZpl, text.data(), static_cast<int32_t>(text.size()), 8, svg,
                               report, message));
    EXPECT_EQ(std::string(message).substr(0, 19), "more than 64 labels");
}

} // namespace
