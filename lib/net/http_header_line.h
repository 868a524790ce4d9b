#pragma once
// The one reading of a header line of an HTTP head: "<name>:<value>", the
// name compared in any letter case, blanks and tabs around the value
// dropped. The reply's framing and verdict read the head through it, and
// so do the reply header slots.
//
// A name followed by blanks before the colon ("Transfer-Encoding : chunked")
// or an empty name (": x") is malformed: such a line must fail the reply,
// never be guessed at. A line without a colon is no header line.
//
// Examples: "Server:Apache" gives name "Server" and value "Apache";
// "content-length:\t3 " gives "content-length" and "3"; "A b: c" is
// malformed; "no colon here" is no header line.

#include <cstdint>

enum class HeaderLineKind {
    field,     // name and value set
    notField,  // no colon: not a header line
    malformed, // blanks or tabs before the colon, or no name
};

// One header line, pointing into the bytes it was read from.
struct HeaderField {
    const char* name = nullptr;  // first byte of the name; not zero-terminated
    uint32_t nameLength = 0;     // bytes of the name
    const char* value = nullptr; // first byte of the value, blanks dropped
    uint32_t valueLength = 0;    // bytes of the value, trailing blanks dropped
};

// Splits the length bytes of one line, its line end (LF or CR LF) left out.
HeaderLineKind readHeaderLine(const char* line, uint32_t length, HeaderField& field);

// True when the field's name, or its whole value, is the text given,
// letters in any case: headerValueIs of "Transfer-Encoding: Chunked" and
// "chunked" is true.
bool headerNameIs(const HeaderField& field, const char* name);
bool headerValueIs(const HeaderField& field, const char* value);

// The line of a head that starts at position (before end): its length
// without the line end, and where the next line starts. A line ends at LF,
// a CR before it dropped; the last line may end at end without one.
uint32_t headLineLength(const char* bytes, uint32_t end, uint32_t position, uint32_t& next);
