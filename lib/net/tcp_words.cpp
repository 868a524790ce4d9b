#include "net/tcp_words.h"

const char* const tcpWordTable[tcpWordCount] = {
    "socket",     // 0
    "client",     //
    "dns",        //
    "remote",     //
    "local",      //
    "incoming",   // 5
    "closing",    //
    "timeout",    //
    "supported",  //
    "tcp",        //
    "going away", // 10
    "going down", //
    "receipt",    //
    "reply",      //
    "than",       //
    "protocol",   // 15
    "Missing",    //
    "status",     //
    "chunk",      //
    "chunks",     //
    "cut short",  // 20
    "answered",   //
};
