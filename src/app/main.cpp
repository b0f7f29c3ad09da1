/*
 * Tunes the allocator before the application starts, then returns its exit status.
 */
#include "app/startup.h"
#include "platform/memory_tuning.h"

int main(int argc, char **argv)
{
    tarvo::tuneAllocator();
    return tarvo::runTarvo(argc, argv);
}
