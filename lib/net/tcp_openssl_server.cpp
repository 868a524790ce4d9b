#include "net/tcp_openssl.h"

#include "text/heap_block.h"

dwTcpOpensslServer::dwTcpOpensslServer()
    : serverFlag(0), certificateFile(nullptr), privateKeyFile(nullptr) {}

dwTcpOpensslServer::~dwTcpOpensslServer() {
    releaseBlock(certificateFile);
    releaseBlock(privateKeyFile);
}
