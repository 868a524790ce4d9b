// Label texts read into elements: each row's expectations are worked out by
// hand from the printer languages' command references (cell sizes, module
// counts of the symbologies, origins and label homes).

#include "preview/label_picture.h"
#include "preview/label_readers.h"
#include "preview/text_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

enum Language { zpl, epl, ascii };

std::unique_ptr<dwLabelPicture> read(Language language, const std::string& text,
                                     int32_t dotsPerMm = 8) {
    auto picture = std::make_unique<dwLabelPicture>(dotsPerMm, 812, 1218);
    const auto length = static_cast<int32_t>(text.size());
    bool done = false;
    if (language == zpl) {
        done = readZpl(text.data(), length, *picture);
    } else if (language == epl) {
        done = readEpl(text.data(), length, *picture);
    } else {
        done = readAsciiLines(text.data(), length, *picture);
    }
    EXPECT_TRUE(done) << picture->Message();
    return picture;
}

// "box 50,60 100x40 t3", "text 20,30 48x36 'AB'" (the width only for
// fixed-pitch fonts, whose advance the references give), "bars 10,20 114x50",
// "matrix 10,10 84x84"; " turn90" and " reverse" when they apply.
std::string describe(dwLabelPicture& picture, const DrawnElement& e) {
    static const char* const kinds[] = {"text", "box", "ellipse", "bars", "matrix"};
    std::string line =
        std::string(kinds[e.kind]) + " " + std::to_string(e.x) + "," + std::to_string(e.y) + " ";
    if (e.kind == elementText) {
        line += e.fixedPitch != 0 ? std::to_string(e.width) + "x" : "h";
        line += std::to_string(e.height) + " '" + picture.Text(e.textOffset) + "'";
    } else {
        line += std::to_string(e.width) + "x" + std::to_string(e.height);
    }
    if (e.kind == elementBox || e.kind == elementEllipse) {
        line += e.thickness == 0 ? " filled" : " t" + std::to_string(e.thickness);
    }
    if (e.turn.degrees != 0) {
        line += " turn" + std::to_string(e.turn.degrees);
    }
    if (e.reverse != 0) {
        line += " reverse";
    }
    if (e.white != 0) {
        line += " white";
    }
    return line;
}

std::vector<std::string> elementsOf(dwLabelPicture& picture) {
    std::vector<std::string> lines;
    for (int32_t label = 0; label < picture.LabelCount(); label++) {
        const LabelSheet& sheet = picture.Label(label);
        for (int32_t at = 0; at < sheet.elementCount; at++) {
            lines.push_back(describe(picture, picture.Element(sheet.firstElement + at)));
        }
    }
    return lines;
}

struct LayoutCase {
    const char* name;
    Language language;
    std::string text;
    std::vector<std::string> elements;
};

TEST(LabelLayout, CommandsGiveTheirElements) {
    const LayoutCase cases[] = {
        {"box at the field origin", zpl, "^XA^FO50,60^GB100,40,3^FS^XZ", {"box 50,60 100x40 t3"}},
        {"label home moves the origin",
         zpl,
         "^XA^LH10,20^FO50,60^GB100,40,3^FS^XZ",
         {"box 60,80 100x40 t3"}},
        {"a line: height below the thickness",
         zpl,
         "^XA^FO0,0^GB300,0,5^FS^XZ",
         {"box 0,0 300x5 filled"}},
        {"circle", zpl, "^XA^FO10,10^GC50,3^FS^XZ", {"ellipse 10,10 50x50 t3"}},
        {"bitmap font D doubled: 36 x 20 cells, 24 apart",
         zpl,
         "^XA^FO20,30^ADN,36,20^FDAB^FS^XZ",
         {"text 20,30 48x36 'AB'"}},
        {"default font A: 9 x 5 cells, 6 apart",
         zpl,
         "^XA^FO1,2^FDABC^FS^XZ",
         {"text 1,2 18x9 'ABC'"}},
        {"a field left open is drawn at ^XZ", zpl, "^XA^FO1,2^FDABC^XZ", {"text 1,2 18x9 'ABC'"}},
        {"scalable font from ^CF", zpl, "^XA^CF0,40^FO5,6^FDHi^FS^XZ", {"text 5,6 h40 'Hi'"}},
        {"typeset: the baseline, 3/4 down the cell",
         zpl,
         "^XA^FT100,200^A0N,40,40^FDBase^FS^XZ",
         {"text 100,170 h40 'Base'"}},
        {"field block wraps and centres",
         zpl,
         "^XA^FO0,0^FB60,2,0,C^ADN,18,10^FDAB CD EF^FS^XZ",
         {"text 1,0 60x18 'AB CD'", "text 19,18 24x18 'EF'"}},
        {"hex escapes", zpl, "^XA^FO0,0^FH^ADN^FDA_42C^FS^XZ", {"text 0,0 36x18 'ABC'"}},
        {"a hex escape last in the data",
         zpl,
         "^XA^FO0,0^FH^ADN^FDab_41^FS^XZ",
         {"text 0,0 36x18 'abA'"}},
        {"UTF-8 under ^CI28: one character",
         zpl,
         "^XA^CI28^FO0,0^ADN^FD\xC3\x84^FS^XZ",
         {"text 0,0 12x18 '\xC3\x84'"}},
        {"without ^CI28 each byte is a character",
         zpl,
         "^XA^FO0,0^ADN^FD\xC3\x84^FS^XZ",
         {"text 0,0 24x18 '\xC3\x83\xC2\x84'"}},
        {"comment draws nothing", zpl, "^XA^FXnot ~JA drawn^FS^XZ", {}},
        {"reverse field", zpl, "^XA^FO0,0^FR^GB10,10,10^FS^XZ", {"box 0,0 10x10 filled reverse"}},
        // Font D (18 x 10, 12 apart) unless told otherwise; its baseline is
        // 14 dots below the cell's top.
        {"a block wraps where the measured words pass its width",
         zpl,
         "^XA^FO40,250^FB700,5^A0N,40,40^FD1200 Industrial Blvd Ste 40 Springfield OH 45501 "
         "USA^FS^XZ",
         {"text 40,250 h40 '1200 Industrial Blvd Ste 40'",
          "text 40,290 h40 'Springfield OH 45501 USA'"}},
        {"lines past the block print over its last",
         zpl,
         "^XA^FO0,0^FB200,2^ADN^FDA\\&B\\&C^FS^XZ",
         {"text 0,0 12x18 'A'", "text 0,18 12x18 'B'", "text 0,18 12x18 'C'"}},
        {"a text block cuts the lines past its height",
         zpl,
         "^XA^FO0,0^TBN,200,40^ADN^FDA\\&B\\&C^FS^XZ",
         {"text 0,0 12x18 'A'", "text 0,18 12x18 'B'"}},
        {"hanging indent and line spacing",
         zpl,
         "^XA^FO10,0^FB200,3,4,L,20^ADN^FDAB\\&CD^FS^XZ",
         {"text 10,0 24x18 'AB'", "text 30,22 24x18 'CD'"}},
        {"typeset block: the baseline of its last possible line",
         zpl,
         "^XA^FT0,100^FB200,3^ADN^FDAB^FS^XZ",
         {"text 0,50 24x18 'AB'"}},
        {"vertical field: a character a line, the gap between them",
         zpl,
         "^XA^FO5,5^FPV,2^ADN^FDAB^FS^XZ",
         {"text 5,5 12x18 'A'", "text 5,25 12x18 'B'"}},
        {"reverse field: right to left",
         zpl,
         "^XA^FO0,0^FPR^ADN^FDABC^FS^XZ",
         {"text 0,0 36x18 'CBA'"}},
        {"gap between characters", zpl, "^XA^FO0,0^FPH,3^ADN^FDAB^FS^XZ", {"text 0,0 30x18 'AB'"}},
        {"label shift and top",
         zpl,
         "^XA^LS10^LT5^FO50,50^ADN^FDA^FS^XZ",
         {"text 40,55 12x18 'A'"}},
        {"label reverse print",
         zpl,
         "^XA^LRY^FO0,0^ADN^FDA^FS^FO0,20^GB5,5,5^FS^XZ",
         {"text 0,0 12x18 'A' reverse", "box 0,20 5x5 filled reverse"}},
        {"^CF sets the font and height",
         zpl,
         "^XA^CFD,36^FO0,0^FDAB^FS^XZ",
         {"text 0,0 48x36 'AB'"}},
        {"^FW turns a field without its own turn",
         zpl,
         "^XA^FWR^FO100,100^A0,20,20^FDUp^FS^XZ",
         {"text 100,100 h20 'Up' turn90"}},
        {"turned text",
         zpl,
         "^XA^FO100,100^A0R,20,20^FDUp^FS^XZ",
         {"text 100,100 h20 'Up' turn90"}},
        // Start B, "A", "B", check, stop: 4 x 11 + 13 modules of 2 dots.
        {"Code 128 without its line",
         zpl,
         "^XA^BY2^FO10,20^BCN,50,N^FDAB^FS^XZ",
         {"bars 10,20 114x50"}},
        {"Code 128 line under the bars",
         zpl,
         "^XA^BY2^FO10,20^BCN,50,Y^FDAB^FS^XZ",
         {"bars 10,20 114x50", "text 55,70 24x18 'AB'"}},
        {"barcode parameters read however long they are written",
         zpl,
         "^XA^BY2^FO10,20^BCN,50                                                            ,Y"
         "^FDAB^FS^XZ",
         {"bars 10,20 114x50", "text 55,70 24x18 'AB'"}},
        // Start C, 12, 34, 56, 78, check, stop: 6 x 11 + 13 modules.
        {"Code 128 digit pairs",
         zpl,
         "^XA^BY1^FO0,0^BCN,30,N,N,N,A^FD12345678^FS^XZ",
         {"bars 0,0 79x30"}},
        {"Code 128 typeset at the bars' foot",
         zpl,
         "^XA^BY1^FT0,100^BCN,30,N^FD>;1234^FS^XZ",
         {"bars 0,70 57x30"}},
        // *AB*: 4 x (6 narrow + 3 wide) + 3 gaps = 4 x 30 + 6 dots.
        {"Code 39", zpl, "^XA^BY2,3^FO0,0^B3N,N,40,N^FDAB^FS^XZ", {"bars 0,0 126x40"}},
        {"EAN-13: 95 modules",
         zpl,
         "^XA^BY2^FO0,0^BEN,60,N^FD400638133393^FS^XZ",
         {"bars 0,0 190x60"}},
        {"two labels",
         zpl,
         "^XA^FO1,1^GB5,5,1^FS^XZ^XA^FO2,2^GB6,6,1^FS^XZ",
         {"box 1,1 5x5 t1", "box 2,2 6x6 t1"}},
        // EPL font 3: 20 dots high, 14.5 characters per inch (14 dots apart).
        {"EPL text, line, box and Code 128",
         epl,
         "N\nA10,20,0,3,1,1,N,\"Hi\"\nLO5,6,100,3\nX10,10,2,110,60\n"
         "B20,100,0,1,2,4,50,N,\"AB\"\nP1\n",
         {"text 10,20 28x20 'Hi'", "box 5,6 100x3 filled", "box 10,10 100x50 t2",
          "bars 20,100 114x50"}},
        {"EPL font 2 at 2 x 3", epl, "N\nA0,0,0,2,2,3,N,\"AB\"\nP1\n", {"text 0,0 48x48 'AB'"}},
        // EPL font 5: 48 x 32 cells, 36 apart.
        {"EPL font 5 twice as high",
         epl,
         "N\nA0,0,0,5,1,2,N,\"AB\"\nP1\n",
         {"text 0,0 72x96 'AB'"}},
        {"EPL reverse line and quoted quote",
         epl,
         "N\nLE1,2,3,4\nA0,0,0,1,1,1,R,\"a\\\"b\"\nP1\n",
         {"box 1,2 3x4 filled reverse", "text 0,0 30x12 'a\"b'", "box 0,0 30x12 filled",
          "text 0,0 30x12 'a\"b' white"}},
        {"EPL EAN-13 and Code 39",
         epl,
         "N\nB0,0,0,E30,2,2,60,N,\"400638133393\"\nB0,100,0,3,2,6,40,N,\"AB\"\nP1\n",
         {"bars 0,0 190x60", "bars 0,100 126x40"}},
        // Lines in the cell of EPL font 4 (24 high, 16 apart) from a 2 mm margin.
        {"plain lines",
         ascii,
         "first\n\nthird\n",
         {"text 16,16 80x24 'first'", "text 16,76 80x24 'third'"}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = read(c.language, c.text);
        EXPECT_EQ(elementsOf(*picture), c.elements);
        EXPECT_STREQ(picture->Omissions(), "");
    }
}

TEST(LabelLayout, BarcodesTakeTheirSymbologysSize) {
    const LayoutCase cases[] = {
        // 67 and 95 modules of 2 dots.
        {"EAN-8", zpl, "^XA^BY2^FO0,0^B8N,50,N^FD1234567^FS^XZ", {"bars 0,0 134x50"}},
        {"UPC-A", zpl, "^XA^BY2^FO0,0^BUN,50,N^FD01234567890^FS^XZ", {"bars 0,0 190x50"}},
        // Start 4 narrow, two pairs of 3 narrow and 2 wide bars and spaces,
        // stop wide, narrow, narrow: 8 + 2 x 36 + 10 dots.
        {"Interleaved 2 of 5 at ratio 3",
         zpl,
         "^XA^BY2,3^FO0,0^B2N,40,N^FD1234^FS^XZ",
         {"bars 0,0 90x40"}},
        {"EPL Interleaved 2 of 5, wide bar given",
         epl,
         "N\nB0,0,0,2,2,6,40,N,\"1234\"\nP1\n",
         {"bars 0,0 90x40"}},
        // Version 1: 21 x 21 modules.
        {"QR at magnification 4",
         zpl,
         "^XA^FO10,10^BQN,2,4^FDMA,hello^FS^XZ",
         {"matrix 10,10 84x84"}},
        {"EPL QR at scale 4", epl, "N\nb10,10,Q,s4,\"hello\"\nP1\n", {"matrix 10,10 84x84"}},
        {"Data Matrix 16 x 16 of 5 dots",
         zpl,
         "^XA^FO0,0^BXN,5,200,16,16^FDAB^FS^XZ",
         {"matrix 0,0 80x80"}},
        {"Data Matrix sized by ^BY's height: 100 / 16 rows",
         zpl,
         "^XA^BY2,3,100^FO0,0^BXN,,200,16,16^FDAB^FS^XZ",
         {"matrix 0,0 96x96"}},
        // Start, two row indicators, 3 columns, stop: 17 x 6 + 18 modules;
        // 5 rows of 6 dots.
        {"PDF417 3 columns, 5 rows",
         zpl,
         "^XA^BY2^FO0,0^B7N,6,1,3,5^FDABC^FS^XZ",
         {"matrix 0,0 240x30"}},
        // 30 modules of 7 dots and a half module, 33 rows 6 dots apart; the
        // rings 0.6 modules (4 dots) wide about the centre 106,99.
        {"MaxiCode at 8 dots per mm",
         zpl,
         "^XA^FO0,0^BD4^FDParcel 42^FS^XZ",
         {"matrix 0,0 213x198", "ellipse 98,91 16x16 t4", "ellipse 90,83 32x32 t4",
          "ellipse 81,74 50x50 t4"}},
        // 5 digits, check digit, two frame bars: 32 bars a module apart.
        {"POSTNET", zpl, "^XA^BY2^FO0,0^BZN,40,N^FD12345^FS^XZ", {"matrix 0,0 126x40"}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = read(c.language, c.text);
        EXPECT_EQ(elementsOf(*picture), c.elements);
        EXPECT_STREQ(picture->Omissions(), "");
    }
}

// libzint's line under an EAN or UPC symbol with an add-on is "main+add-on";
// only the main digits go under the main bars, a "+" of other data stays.
TEST(LabelLayout, AddOnDigitsAreReportedNotDrawnUnderTheMainOnes) {
    const struct {
        const char* name;
        std::string text;
        const char* shown;
        const char* report;
    } cases[] = {
        {"EAN-13 with two add-on digits", "N\nB10,10,0,E32,2,2,50,B,\"12345678901212\"\nP1\n",
         "1234567890128", "B at line 2: not drawn, add-on digits above their bars\n"},
        {"Code 128 data with a plus", "N\nB10,10,0,1,2,2,50,B,\"A+B\"\nP1\n", "A+B", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = read(epl, c.text);
        std::vector<std::string> shown;
        for (int32_t at = 0; at < picture->ElementTotal(); at++) {
            if (picture->Element(at).kind == elementText) {
                shown.emplace_back(picture->Text(picture->Element(at).textOffset));
            }
        }
        EXPECT_EQ(shown, std::vector<std::string>{c.shown});
        EXPECT_EQ(std::string(picture->Omissions()), c.report);
    }
}

struct SizeCase {
    const char* name;
    Language language;
    int32_t dotsPerMm;
    std::string text;
    std::vector<std::pair<int32_t, int32_t>> sizes;
};

TEST(LabelLayout, LabelSizes) {
    const SizeCase cases[] = {
        {"^PW and ^LL", zpl, 8, "^XA^PW400^LL300^XZ", {{400, 300}}},
        {"default of the picture", zpl, 8, "^XA^XZ", {{812, 1218}}},
        {"each label its own", zpl, 8, "^XA^PW400^XZ^XA^LL200^XZ", {{400, 1218}, {812, 200}}},
        {"EPL q and Q, kept for the next label",
         epl,
         8,
         "q400\nQ300,24\nN\nP1\nN\nP1\n",
         {{400, 300}, {400, 300}}},
        {"EPL N after q reuses the empty label", epl, 8, "q500\nN\nLO0,0,1,1\nP1\n", {{500, 1218}}},
        {"plain lines", ascii, 8, "x", {{812, 1218}}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = read(c.language, c.text, c.dotsPerMm);
        std::vector<std::pair<int32_t, int32_t>> sizes;
        for (int32_t label = 0; label < picture->LabelCount(); label++) {
            sizes.emplace_back(picture->Label(label).width, picture->Label(label).height);
        }
        EXPECT_EQ(sizes, c.sizes);
    }
}

struct OmittedCase {
    const char* name;
    Language language;
    std::string text;
    std::string report;
};

TEST(LabelLayout, WhatIsNotDrawnIsReportedAndMarked) {
    const OmittedCase cases[] = {
        {"graphic field in compressed binary", zpl,
         "^XA\n^FO0,0\n^FDx^FS\n^GFC,1,1,1,\x01^FS\n^XZ\n",
         "^GF at line 4: not drawn, compressed binary graphics\n"},
        {"control command", zpl, "^XA~JA^XZ", "~JA at line 1: not drawn\n"},
        {"Code 39 lower case", zpl, "^XA\n^FO0,0^B3^FDabc^FS^XZ",
         "^B3 at line 2: not drawn, data not in the Code 39 character set\n"},
        {"EAN-13 letters", zpl, "^XA^FO0,0^BE^FD12AB^FS^XZ",
         "^BE at line 1: not drawn, data not digits for EAN-13\n"},
        {"barcode not in the table, its data not drawn as text", zpl,
         "^XA\n^FO0,0^B4N,20^FDAB^FS^XZ", "^B4 at line 2: not drawn\n"},
        {"Data Matrix of the printer's default quality", zpl, "^XA^FO0,0^BXN,5^FDAB^FS^XZ",
         "^BX at line 1: not drawn, Data Matrix quality 0 (ECC 200 only)\n"},
        {"QR model 1", zpl, "^XA^FO0,0^BQN,1,4^FDMA,hello^FS^XZ",
         "^BQ at line 1: not drawn, QR model 1\n"},
        {"UPC-A number without the zeros UPC-E suppresses", zpl, "^XA^FO0,0^B9^FD1234512345^FS^XZ",
         "^B9 at line 1: not drawn, data cannot be zero-suppressed to UPC-E\n"},
        {"FNC1 inside Code 128 data", zpl, "^XA^FO0,0^BC^FDAB>8CD^FS^XZ",
         "^BC at line 1: not drawn, FNC1 (>8) inside Code 128 data\n"},
        {"MaxiCode mode 2 without its postal part", zpl, "^XA^FO0,0^BD2^FD001840^FS^XZ",
         "^BD at line 1: not drawn, MaxiCode mode 2 data without its 15 characters of "
         "class, country and postal code\n"},
        {"EPL barcode type not in the table", epl, "N\nB0,0,0,X9,2,2,50,N,\"1\"\nP1\n",
         "B at line 2: not drawn, barcode type not drawn here\n"},
        {"no label format", zpl, "hello", "text at line 1: not drawn, no ^XA label format in it\n"},
        {"a field past the label's edge", zpl, "^XA\n^FO2000,50^ADN^FDfar^FS^XZ",
         "^FD at line 2: not drawn, outside the label\n"},
        {"sizes past the printer's limits neither overflow nor vanish", zpl,
         "^XA^FT10,10^A0N,1000000,1000000^FB100,1000000,1000000^FDhello world foo^FS^XZ",
         "^FD at line 1: not drawn, outside the label\n"},
        {"EPL text past the label's edge", epl, "N\nq400\nA500,10,0,3,1,1,N,\"far\"\nP1\n",
         "A at line 3: not drawn, outside the label\n"},
        {"EPL graphic cut short", epl, "N\nGW0,0,1,2,\xFF",
         "GW at line 2: not drawn, graphic data shorter than its size\n"},
        {"EPL graphic past the bitmap's size, its bytes skipped", epl,
         "N\nGW0,0,200,6000,LO10,10,30,4\nP1\n", "GW at line 2: not drawn, graphic too large\n"},
        {"EPL graphic rows past the number ceiling", epl, "N\nGW0,0,1,5000000,LO10,10,30,4\nP1\n",
         "GW at line 2: not drawn, graphic too large\n"},
        {"EPL soft font", epl, "N\nA0,0,0,a,1,1,N,\"x\"\nP1\n",
         "A at line 2: not drawn, font not resident\n"},
        {"EPL variable data", epl, "N\nA0,0,0,1,1,1,N,V00\nP1\n",
         "A at line 2: not drawn, data not quoted\n"},
        {"EPL data without its closing quote", epl, "N\nA10,10,0,3,1,1,N,\"ABC\nP1\n",
         "A at line 2: not drawn, data without a closing quote\n"},
    };
    for (const OmittedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = read(c.language, c.text);
        EXPECT_EQ(std::string(picture->Omissions()), c.report);
        ASSERT_GE(picture->LabelCount(), 1);
        EXPECT_EQ(picture->Label(picture->LabelCount() - 1).omitted, 1U);
    }
}

// What a block needed against what it holds, for the checks that report a
// block too small: "\&" forces three lines into a block of two.
TEST(LabelLayout, BlockLinesNeededAndAvailable) {
    struct LinesCase {
        const char* name;
        TextBlock block;
        int32_t needed;
        int32_t available;
        int32_t elements;
    };
    const LinesCase cases[] = {
        {"overprinted", TextBlock{200, 2, 0, 'L', 0, 0, 0}, 3, 2, 3},
        {"cut", TextBlock{200, 2, 0, 'L', 0, 1, 0}, 3, 2, 2},
        {"room to spare", TextBlock{200, 5, 0, 'L', 0, 0, 0}, 3, 5, 3},
    };
    const std::string text = "AB\\&CD\\&EF";
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        dwLabelPicture picture(8, 812, 1218);
        TextFieldExtent extent{};
        ASSERT_TRUE(layoutText(picture, FieldPlace{0, 0, false, 0, 0}, fixedCell(18, 12),
                               text.data(), static_cast<int32_t>(text.size()), c.block, &extent));
        EXPECT_EQ(extent.linesNeeded, c.needed);
        EXPECT_EQ(extent.linesAvailable, c.available);
        EXPECT_EQ(picture.ElementTotal(), c.elements);
    }
}

// Label texts in the forms printers accept and templates use: a blank after
// the command and around commas, fractional dots, letters in lower case and
// parameters left empty for the command's default or the value ^BY set.
TEST(LabelLayout, ParametersAsThePrinterReadsThem) {
    const LayoutCase cases[] = {
        {"a blank after the command, fractional dots",
         zpl,
         "^XA\n^FO 0,203.2^GB 812,4,4^FS\n^FO 25 , 888.7 ^GB 400.9,2,2^FS\n^XZ\n",
         {"box 0,203 812x4 filled", "box 25,888 400x2 filled"}},
        {"empty parameters take the defaults",
         zpl,
         "^XA^FO,40^GB,,3^FS^XZ",
         {"box 0,40 3x3 filled"}},
        // Subset B: start, 8 characters, check (11 modules each) and stop
        // (13): 123 modules of 3 dots.
        {"barcode height from ^BY, orientation in lower case",
         zpl,
         "^XA^BY 3,,40^FO 10.5,20^BC n,,N^FD12345678^FS^XZ",
         {"bars 10,20 369x40"}},
        {"font size left out: the one ^CF set",
         zpl,
         "^XA^CF0,40^FO5,6^A0N^FDHi^FS^XZ",
         {"text 5,6 h40 'Hi'"}},
        {"EPL with blanks and fractional dots",
         epl,
         "N\nLO 10.6, 20 ,30,4\nP1\n",
         {"box 10,20 30x4 filled"}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = read(c.language, c.text);
        EXPECT_EQ(elementsOf(*picture), c.elements);
        EXPECT_STREQ(picture->Omissions(), "");
    }
}

// A parameter that is no number is reported with its line; its field is
// not drawn at all, never at 0.
TEST(LabelLayout, UnreadableParametersAreReportedNotDrawnAtZero) {
    const OmittedCase cases[] = {
        {"origin", zpl, "^XA\n^FO10,2O3^FDx^FS\n^XZ",
         "^FO at line 2: not drawn, parameter 2 \"2O3\" not a number\n"},
        {"box drawn at once", zpl, "^XA^FO10,10\n^GB1OO,10,2^FS^XZ",
         "^GB at line 2: not drawn, parameter 1 \"1OO\" not a number\n"},
        {"a setting keeps its value", zpl, "^XA\n\n^BYtwo^XZ",
         "^BY at line 3: not read, parameter 1 \"two\" not a number\n"},
        {"EPL line", epl, "N\nLO10,y,30,4\nP1\n",
         "LO at line 2: not drawn, parameter 2 \"y\" not a number\n"},
        {"font size", zpl, "^XA\n^FO0,0^A0N,3x,30^FDAB^FS^XZ",
         "^A at line 2: not drawn, parameter 2 \"3x\" not a number\n"},
    };
    for (const OmittedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = read(c.language, c.text);
        EXPECT_EQ(std::string(picture->Omissions()), c.report);
        EXPECT_EQ(elementsOf(*picture), std::vector<std::string>{});
    }
}

// Data the preview cannot hold whole is drawn up to its limit and the rest
// reported, never cut unseen.
TEST(LabelLayout, DataPastTheLimitsIsReported) {
    const OmittedCase cases[] = {
        {"plain line past 1024 bytes", ascii, "short\n" + std::string(1025, 'x'),
         "text at line 2: not drawn, data past 1024 bytes\n"},
        {"EPL text past 3072 bytes", epl,
         "N\nA0,0,0,1,1,1,N,\"" + std::string(3073, 'x') + "\"\nP1\n",
         "A at line 2: not drawn, data past 3072 bytes\n"},
        {"a zero byte from ^FH", zpl, "^XA\n^FO0,0^FH^FDab_00cd^FS^XZ",
         "^FD at line 2: not drawn, data after a zero byte\n"},
    };
    for (const OmittedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = read(c.language, c.text);
        EXPECT_EQ(std::string(picture->Omissions()), c.report);
    }
}

TEST(LabelLayout, SettingCommandsAreNeitherDrawnNorReported) {
    auto picture = read(zpl, "^XA^PQ2^PR4^MD10^MNY^MMT^FO0,0^GB1,1,1^FS^XZ");
    EXPECT_STREQ(picture->Omissions(), "");
    EXPECT_EQ(picture->Label(0).omitted, 0U);
}

} // namespace
