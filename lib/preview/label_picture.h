#pragma once
// dwLabelPicture: what a label text draws, as a list of elements in printer
// dots, label by label; the readers fill it and the SVG writer draws it.
//
// Coordinates are dots from the label's top-left corner, x to the right and
// y downwards, before the field's turn: an element of a turned field is laid
// out as if unturned at its field origin and the whole field box is turned
// about that origin (see FieldTurn). Texts and bar widths live in two pools
// of the picture; elements refer to them by offset.
//
//   ^XA^FO50,60^GB100,40,3^FS^XZ   gives one label with one element:
//   box x 50, y 60, width 100, height 40, thickness 3

#include "preview/barcode_row.h"
#include "preview/preview_words.h"
#include "text/buffer_dynamic.h"

#include <cstdint>

enum ElementKind : uint32_t {
    elementText = 0,    // one line of text in a font cell
    elementBox = 1,     // a rectangle, framed (thickness) or filled (thickness 0)
    elementEllipse = 2, // a circle or ellipse in the box, framed or filled
    elementBars = 3,    // a row of bars: widths in dots, bar and space in turn
    elementMatrix = 4,  // rows x columns of dark and light modules (2D and stacked symbols)
    elementGraphic = 5, // a bitmap, one bit a dot (1 black), rows of moduleColumns bytes
};

// A field's turn: the field box (width x height before the turn) is turned
// clockwise about its origin and moved back so that it still starts there.
struct FieldTurn {
    int32_t degrees; // 0, 90, 180 or 270, clockwise
    int32_t originX; // the field origin, dots
    int32_t originY;
    int32_t width; // the field box before the turn, dots
    int32_t height;
};

struct DrawnElement {
    uint32_t kind;     // an ElementKind
    int32_t x;         // top-left corner before the turn, dots
    int32_t y;         //
    int32_t width;     // dots; for text the advance of all characters from x, the pen origin
    int32_t height;    // dots; for text the font cell height
    int32_t thickness; // frame of a box or ellipse in dots; 0 = filled
    int32_t rounding;  // corner radius of a box, dots
    uint32_t white;    // 1: drawn in white (boxes and lines)
    uint32_t reverse;  // 1: drawn exclusive-or: dark over light, light over dark
    FieldTurn turn;    // degrees 0 for an unturned field
    // Text: the font cell (see FontCell) and how the characters are spread.
    int32_t baseline;     // y of the baseline, dots
    int32_t cellWidth;    // character cell width, or the em's width for the scalable font, dots
    uint32_t fixedPitch;  // 1: every character advances the same, advance dots
    int32_t advance;      // fixed pitch: dots from one character to the next
    int32_t characterGap; // dots added after every character
    int32_t blankExtra;   // hundredths of a dot added after each blank (justified lines)
    int32_t textOffset;   // of the NUL-terminated UTF-8 text in the text pool; -1 none
    // Bars and matrix: the module pool.
    int32_t moduleOffset; // first byte in the module pool
    int32_t
        moduleCount; // bytes: bar widths, rows x columns modules of a matrix (1 dark), graphic bits
    int32_t moduleColumns; // matrix: modules across; graphic: bytes per row; bars: 0
    int32_t moduleRows;    // matrix: rows of modules, row by row in the pool
    int32_t moduleSize;    // matrix: dots across a module
    int32_t moduleHeight;  // matrix: dots down a module
    int32_t rowShift;      // matrix: dots that odd rows start further right (MaxiCode)
    int32_t guardExtra;    // bars: dots that bars marked long (longBarBit) reach below the others
};

struct LabelSheet {
    int32_t width;        // dots
    int32_t height;       // dots
    int32_t firstElement; // index into the elements
    int32_t elementCount;
    uint32_t omitted;  // 1: something on this label was not drawn
    uint32_t hasText;  // 1: fonts on this label are approximated
    uint32_t inverted; // 1: the whole label is printed turned by 180 degrees (^PO I)
};

// Where an element or a note comes from in the label text.
struct SourcePlace {
    int32_t line;    // 1 for the first line
    int32_t column;  // 1 for the first byte of the line
    char command[8]; // "^FO", "~JA", "A", "text"; NUL-terminated
};

// The command's first seven characters into the place.
void setPlaceCommand(SourcePlace& place, const char* command);

enum NoteSeverity : uint32_t {
    noteWarning = 0, // the preview cannot vouch for it
    noteError = 1,   // the printed label comes out wrong or not at all
};

// One finding of the check; its text ("not drawn [^GF]") is in the finding pool.
struct PictureFinding {
    int32_t line;
    int32_t column;
    uint32_t severity;  // a NoteSeverity
    int32_t textOffset; // of the NUL-terminated text in the finding pool
};

inline constexpr int32_t pictureElementCapacity = 2048;
inline constexpr int32_t pictureLabelCapacity = 64;
inline constexpr int32_t pictureMessageCapacity = 127;

class dwLabelPicture {
  public:
    // Labels start at labelWidth x labelHeight dots at resolution dots per
    // mm (8, 12 or 24).
    dwLabelPicture(int32_t resolution, int32_t labelWidth, int32_t labelHeight);
    ~dwLabelPicture() = default;
    dwLabelPicture(const dwLabelPicture&) = delete;
    dwLabelPicture& operator=(const dwLabelPicture&) = delete;

    // Opens a new label of the default size; false past the label capacity.
    [[nodiscard]] bool StartLabel();
    // The open label's size; a value below 1 keeps the present one.
    void SetLabelSize(int32_t width, int32_t height);
    // The open label is printed turned by 180 degrees, or not.
    void SetLabelInverted(bool inverted);
    // Appends an element to the open label (one is opened when none is);
    // null past the element capacity, with the message.
    [[nodiscard]] DrawnElement* AddElement(uint32_t kind);
    // Copies count bytes (NUL-terminated in the pool); the offset, or -1.
    [[nodiscard]] int32_t AddText(const char* text, int32_t count);
    // Copies count module bytes; the offset, or -1.
    [[nodiscard]] int32_t AddModules(const uint8_t* modules, int32_t count);
    // The open label carries the mark that something was left out, and the
    // report gets "<command> at line <line>: not drawn" (with ", <reason>").
    // The finding is an error when a reason is given (the data or the font
    // cannot be printed), a warning when not (a command the preview does not
    // know or draw). Its column is that of the reader's place when the place
    // is on that line, else 1.
    void NoteOmitted(const char* command, int32_t line, const char* reason);
    // A setting command whose parameters could not be read: the report gets
    // "<command> at line <line>: not read, <reason>", the check an error.
    void NoteUnread(const SourcePlace& place, const char* reason);
    // Findings are kept only when asked for: a preview alone needs the
    // report lines only.
    void CollectFindings() { collecting = true; }
    // Forgets the findings so far.
    void DropFindings() { findings.Reset(false); }
    // A finding of the check alone: "<text> [<command>]" at the place.
    void NoteFinding(uint32_t severity, const SourcePlace& place, const char* text);
    // Where the reader is; the elements added from now on come from there.
    void SetSourcePlace(const SourcePlace& place) { sourcePlace = place; }
    const SourcePlace& CurrentPlace() const { return sourcePlace; }
    // Where element index comes from.
    const SourcePlace& PlaceOf(int32_t index) const { return places[index]; }

    int32_t DotsPerMm() const { return dotsPerMm; }
    int32_t DefaultWidth() const { return defaultWidth; }
    int32_t DefaultHeight() const { return defaultHeight; }
    int32_t LabelCount() const { return labelCount; }
    // Elements of all labels so far; the next element gets this index.
    int32_t ElementTotal() const { return elementCount; }
    // Takes back the open label's elements from index on (a field whose
    // parameters could not be read after it drew).
    void DropElementsFrom(int32_t index);
    // Gives an element already added the turn of its field.
    void TurnElement(int32_t index, const FieldTurn& turn) { elements[index].turn = turn; }
    const LabelSheet& Label(int32_t index) const { return labels[index]; }
    const DrawnElement& Element(int32_t index) const { return elements[index]; }
    // The NUL-terminated text at offset in the text pool.
    const char* Text(int32_t offset);
    // The module bytes at offset in the module pool.
    const uint8_t* Modules(int32_t offset);
    // The report lines of NoteOmitted, one per line; empty when nothing was.
    const char* Omissions();
    // The findings, in the order of their places in the text once sorted.
    int32_t FindingCount() const;
    void SortFindings();
    const PictureFinding& Finding(int32_t index);
    const char* FindingText(const PictureFinding& finding);
    const char* Message() const { return message; }

  private:
    int32_t dotsPerMm;
    int32_t defaultWidth;  // dots of a label without a size command
    int32_t defaultHeight; //
    int32_t labelCount;    // labels started
    int32_t elementCount;  // elements of all labels
    LabelSheet labels[pictureLabelCapacity];
    DrawnElement elements[pictureElementCapacity];
    SourcePlace places[pictureElementCapacity]; // where each element comes from
    SourcePlace sourcePlace;                    // where the reader is
    bool collecting;                            // findings are kept
    dwBufferDynamic textPool;                   // NUL-terminated texts, back to back
    dwBufferDynamic modulePool;                 // bar widths and matrix modules
    dwBufferDynamic omissions;                  // report lines; grows geometrically
    dwBufferDynamic findings;                   // PictureFinding records, back to back
    dwBufferDynamic findingPool;                // their NUL-terminated texts
    char message[pictureMessageCapacity + 1];   // the failure of the last call

    // Both report forms of one note.
    void Note(uint32_t severity, const SourcePlace& place, PreviewWordPosition verb,
              const char* reason);
};
