// Process entry of tagwcl: exit status 0 when the server accepted the labels.

#include "client.h"
#include "console/process_arguments.h"
#include "platform/memory_release.h"

int main(int argc, char** argv) {
    returnLargeBlocksWhenFreed();
    storeArguments(argc, argv);
    bool accepted = false;
    {
        jtClient client;
        accepted = client.Run();
    }
    return accepted ? 0 : 1;
}
