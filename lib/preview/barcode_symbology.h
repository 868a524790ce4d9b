#pragma once
// The symbologies the preview draws: one table, read by the ZPL and the EPL
// reader alike. A row names the symbology, the ZPL command and the EPL code
// that ask for it, the libzint symbology that encodes it, how its modules
// become printer dots, and what each ZPL parameter means.
//
//   ^B3o,e,h,f,g is the row {"Code 39", "B3", "3", ..., "oehfg", ...}:
//   parameter 1 the orientation, 2 the check digit, 3 the bar height, 4 and
//   5 the interpretation line and whether it stands above the bars.
//
// A kind that is not in the table is not drawn; the readers report it.

#include <cstdint>

struct zint_symbol;

// How the modules become printer dots.
enum SymbolShape : uint32_t {
    shapeModules = 0,   // bars and spaces of whole modules, each the module width
    shapeTwoWidths = 1, // narrow and wide elements: the module width and the wide width
    shapeStacked = 2,   // rows of bars (DataBar stacked, postal codes): the bar height
                        // shared out as libzint's row heights
    shapeRows = 3,      // rows of bars (PDF417): each row the command's row height
    shapeMatrix = 4,    // square modules (QR, Data Matrix, Aztec) of the module size
    shapeHexagons = 5,  // MaxiCode: offset rows of modules at a fixed size
};

// Bars that reach below the others, as the printer draws EAN and UPC.
enum GuardPattern : uint32_t {
    guardsNone = 0,
    guardsEan13 = 1,
    guardsEan8 = 2,
    guardsUpcA = 3,
    guardsUpcE = 4,
};

// Letters of a ZPL parameter layout (zplLayout), one per parameter in order:
//   o orientation       h bar height (stacked: row height)  f line shown (Y/N)
//   g line above (Y/N)  e check digit (Y/N, MSI A-D)        m mode
//   s security or error level    c columns   r rows   x magnification or
//   module size in dots   d module size, or 0 for ^BY's height as the
//   symbol's height       q quality   t type (model, truncation)
//   k start character   l stop character   - read and not used

// The data libzint is given, after the symbology's own preparation.
inline constexpr int32_t symbolDataCapacity = 4096;

struct BarcodeRequest;

// Sets libzint's options for the request and writes the data to encode into
// data (symbolDataCapacity bytes), its length into *length. False with the
// reason when the data or an option cannot be drawn.
using ConfigureSymbol = bool(const BarcodeRequest& request, zint_symbol& symbol, char* data,
                             int32_t* length, char* reason);

struct Symbology {
    const char* name;       // for the reports: "Code 39"
    const char* zplCommand; // "B3"; null when no ZPL command asks for it
    const char* eplCode;    // EPL B type code ("3C") or b letter ("Q"); null when none
    int32_t zint;           // libzint's symbology number
    uint32_t shape;         // a SymbolShape
    uint32_t guards;        // a GuardPattern
    char preset;            // what the EPL code fixes: 'Y' check digit, 'A' 'B' 'C' a
                            // Code 128 subset, 'D' GS1-128, 'U' UCC case mode, '2' '5'
                            // add-on digits; 0 none
    const char* zplLayout;  // the ZPL parameters' letters, see above
    ConfigureSymbol* configure;
};

// What a reader asks for: the row, the data and the parameters in dots.
struct BarcodeRequest {
    const Symbology* kind;
    const char* data; // not owned; count bytes
    int32_t count;
    int32_t moduleWidth;   // dots of a module, or of a narrow element
    int32_t wideWidth;     // dots of a wide element (shapeTwoWidths)
    int32_t height;        // bar height in dots (shapeRows: of each row); 0 unset
    int32_t dotsPerMm;     // the printer's resolution
    bool line;             // the interpretation line is drawn
    bool lineAbove;        // above the bars rather than under them
    char check;            // 'Y' or 'N', or the symbology's check letter
    char mode;             // the symbology's mode letter or digit; 0 unset
    int32_t modeNumber;    // the mode as a number; -1 unset
    int32_t security;      // error correction level; -1 unset (letters as their code)
    int32_t columns;       // -1 unset
    int32_t rows;          // -1 unset
    int32_t magnification; // module size in dots for matrix symbols; 0 unset
    int32_t quality;       // Data Matrix quality; -1 unset
    int32_t type;          // model, kind or truncation: a number, or a letter's code; 0 unset
    char start;            // Codabar start and stop characters; 0 unset
    char stop;
};

// The row of a ZPL command ("B3", upper case); null when not in the table.
const Symbology* zplSymbology(const char* command);
// The row of an EPL B type code or b letter; null when not in the table.
const Symbology* eplSymbology(const char* code, bool twoDimensional);
// A request with every parameter unset.
BarcodeRequest emptyRequest(const Symbology* kind);
