// Process entry of tagwcl: exit status 0 when the server accepted the labels.

#include "client.h"
#include "console/process_arguments.h"
#include "platform/command_line.h"
#include "platform/memory_release.h"

int main(int argc, char** argv) {
    returnLargeBlocksWhenFreed();
    // On Windows the arguments are read afresh from the wide command line,
    // each marked when the ANSI code page could not carry it.
    const ProcessCommandLine commandLine = readCommandLine(argc, argv);
    storeArguments(commandLine.count, commandLine.vector, commandLine.inexact);
    bool accepted = false;
    {
        jtClient client;
        accepted = client.Run();
    }
    return accepted ? 0 : 1;
}
