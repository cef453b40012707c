// Creates, in one fixed order, every process-wide object that the layers
// around the data-store interface share, and destroys them again: the
// settings reader, the detected driver manager, the data-store driver, the
// task pool, the security singleton, the process encodings of the wide
// string, the six type-system singletons and the C-data pool.
//
// Calls nest: only the first Initialize and the matching last Uninitialize
// work. A failed Initialize leaves nothing behind: what it installed is
// undone in tear-down order and the call does not count, so a later
// Initialize starts afresh. The final Uninitialize is final for the process
// (the settings reader cannot come back). A forked child counts, starts and
// installs its own, and never touches what its parent installed.
#ifndef KOLVO_DSI_SHAREDSINGLETONMANAGER_H
#define KOLVO_DSI_SHAREDSINGLETONMANAGER_H

namespace Kolvo
{
namespace DSI
{
    class SharedSingletonManager
    {
    public:
        SharedSingletonManager() = delete;

        // The server variant reads "kolvoserver.ini" (section "Server") and
        // detects no driver manager. Throws what a start-up step throws;
        // after the final Uninitialize it refuses to start.
        static void Initialize(bool in_isServer);

        // Counts down; at zero tears everything down for good. Without a
        // start-up to balance it is that final tear-down. Never throws.
        static void Uninitialize();

        // The number of Initialize calls not yet balanced.
        static int GetInitCount();
        static bool IsFinished();

    private:
        struct Installed;
        struct State;

        // This process's count and lock.
        static State& GetState();
        static void StartUp(bool in_isServer, Installed& io_installed);
        static void TearDown(const Installed* in_only);
    };
}
}

#endif
