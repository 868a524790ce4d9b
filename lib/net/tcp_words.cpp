// The network word table, expanded from net/tcp_words.inc. The checks below
// hold each row to the position it states, so a row inserted, dropped or
// moved fails the build at the first row it shifts.

#include "net/tcp_words.h"

#define DW_TCP_WORD(position, name, text)                                                          \
    static_assert((name) == (position), #name " is not at its stated position");
#include "net/tcp_words.inc"
#undef DW_TCP_WORD

const char* const tcpWordTable[tcpWordCount + 1] = {
#define DW_TCP_WORD(position, name, text) text,
#include "net/tcp_words.inc"
#undef DW_TCP_WORD
    nullptr, // end marker
};
