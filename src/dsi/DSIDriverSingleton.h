// The process's data-store driver, for every part of the system that needs
// it without being handed it, and three data-chunk sizes copied from its
// properties when it is installed. Written only by start-up and tear-down;
// read by any thread afterwards. A forked child finds none until its own
// start-up installs one.
#ifndef KOLVO_DSI_DSIDRIVERSINGLETON_H
#define KOLVO_DSI_DSIDRIVERSINGLETON_H

#include "support/ProcessLocal.h"

#include <atomic>

namespace Kolvo
{
namespace Support
{
    class ILogger;
}

namespace DSI
{
    class IDriver;

    class DSIDriverSingleton
    {
    public:
        DSIDriverSingleton() = delete;

        // The installed driver, or null. Not owned: start-up owns it.
        static IDriver* GetDSIDriver() { return s_dsiDriver.load(); }

        // Installs a driver: gives it its instance id and caches driver
        // properties 9, 8 and 7 (a property the driver lacks throws, after
        // the driver is stored). Null clears the driver; the sizes stay.
        static void SetInstance(IDriver* in_driver, unsigned long long in_instanceId);

        // The installed driver's log, or null when there is no driver.
        static Support::ILogger* GetDriverLog();

        // Driver property 9: the largest piece of a value asked of a result at once.
        static int GetMaxRetrieveDataChunkSize() { return m_maxRetrieveDataChunkSize.load(std::memory_order_relaxed); }
        // Driver property 8: the largest piece of parameter data pushed at once.
        static int GetMaxPushParamDataChunkSize() { return m_maxPushParamDataChunkSize.load(std::memory_order_relaxed); }
        // Driver property 7: the extra retrieve size used with the first.
        static int GetMaxExtraRetrieveDataChunkSize()
        {
            return m_maxExtraRetrieveDataChunkSize.load(std::memory_order_relaxed);
        }

    private:
        static inline Support::ProcessPointer<IDriver> s_dsiDriver;
        static inline std::atomic<int> m_maxRetrieveDataChunkSize{ 65532 };
        static inline std::atomic<int> m_maxPushParamDataChunkSize{ 65532 };
        static inline std::atomic<int> m_maxExtraRetrieveDataChunkSize{ 65532 };
    };
}
}

#endif
