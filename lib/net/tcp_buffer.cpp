#include "net/tcp_buffer.h"

#include "net/tcp_settings.h"
#include "text/bounded_text.h"
#include "text/text_search.h"
#include "text/text_shaping.h"
#include "text/vocabulary.h"

bool dwTcpBuffer::logSettled = false;
bool dwTcpBuffer::logReceived = false;
bool dwTcpBuffer::logSent = false;

dwTcpBuffer::dwTcpBuffer() {
    ReadLogSettings();
}

dwTcpBuffer::~dwTcpBuffer() = default;

char* dwTcpBuffer::Received(uint32_t* count) {
    return received.Contents(count);
}

bool dwTcpBuffer::AddChunk(const char* bytes, uint32_t count, const char* sourceName) {
    char progress[chunkProgressCapacity + 1];
    clearText(progress);
    if (!received.Add(bytes, count, ShowsVerboseLines() ? progress : nullptr, sourceName)) {
        copyText(received.Message(), message);
        return false;
    }
    if (ShowsVerboseLines()) {
        ShowLine(DisplayLabel(word(wordBuffer)), progress, colourUnchanged, false);
    }
    return true;
}

void dwTcpBuffer::ClearReceived() {
    received.Reset(true);
}

void dwTcpBuffer::ReadLogSettings() {
    if (logSettled) {
        return;
    }
    logSettled = true;
    logReceived = false;
    logSent = false;
    char value[5];
    clearText(value);
    if (!findTcpSetting(settingTcpLog, value)) {
        return;
    }
    tcpLogDirections(value, logSent, logReceived);
}
