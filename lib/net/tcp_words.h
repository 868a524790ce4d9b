#pragma once
// Words of the network layers' messages and trace lines that the shared
// vocabulary (text/vocabulary.h) does not hold. Messages mix both tables:
//   "socket connect timeout to <address>:<port>" is tcpWord(tcpWordSocket),
//   menuWord(word(menuConnect)), tcpWord(tcpWordTimeout), menuWord(word(menuTo)).

// Positions in the network word table.
enum TcpWordPosition : int {
    tcpWordSocket = 0,
    tcpWordClient = 1,
    tcpWordDns = 2,
    tcpWordRemote = 3,
    tcpWordLocal = 4,
    tcpWordIncoming = 5,
    tcpWordClosing = 6,
    tcpWordTimeout = 7,
    tcpWordSupported = 8,
    tcpWordTcp = 9,
    tcpWordGoingAway = 10,
    tcpWordCount = 11,
};

extern const char* const tcpWordTable[tcpWordCount];

inline const char* tcpWord(TcpWordPosition position) {
    return tcpWordTable[position];
}
