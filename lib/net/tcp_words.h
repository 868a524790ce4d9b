#pragma once
// Words of the network layers' messages and trace lines that the shared
// vocabulary (text/vocabulary.h) does not hold, one row each in
// net/tcp_words.inc. Messages mix both tables:
//   "socket connect timeout to <address>:<port>" is tcpWord(tcpWordSocket),
//   menuWord(word(menuConnect)), tcpWord(tcpWordTimeout), menuWord(word(menuTo)).

// Positions in the network word table, one per row of tcp_words.inc.
enum TcpWordPosition : int {
#define DW_TCP_WORD(position, name, text) name,
#include "net/tcp_words.inc"
#undef DW_TCP_WORD
    tcpWordCount,
};

// The texts, indexed by TcpWordPosition, with a null entry after the last.
extern const char* const tcpWordTable[tcpWordCount + 1];

inline const char* tcpWord(TcpWordPosition position) {
    return tcpWordTable[position];
}
