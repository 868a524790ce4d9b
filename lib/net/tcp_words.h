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
    tcpWordGoingDown = 11,
    tcpWordReceipt = 12,
    tcpWordReply = 13,
    tcpWordThan = 14,
    tcpWordProtocol = 15,
    tcpWordMissing = 16,
    tcpWordStatus = 17,
    tcpWordChunk = 18,
    tcpWordChunks = 19,
    tcpWordCutShort = 20,
    tcpWordAnswered = 21,
    tcpWordCount = 22,
};

extern const char* const tcpWordTable[tcpWordCount];

inline const char* tcpWord(TcpWordPosition position) {
    return tcpWordTable[position];
}
