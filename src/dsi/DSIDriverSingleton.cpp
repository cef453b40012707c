/*
 * Installs the process's driver and copies three integer properties from it into atomics, so that
 * reading a size later needs no property lookup. Installation stores the pointer first, then
 * passes the instance id, then reads the sizes.
 */
#include "dsi/DSIDriverSingleton.h"

#include "dsi/interfaces/IDriver.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/DSIDriverSingleton");

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        const DSIDriverPropertyKey DSI_MAX_EXTRA_RETRIEVE_DATA_CHUNK_SIZE = 7;
        const DSIDriverPropertyKey DSI_MAX_PUSH_PARAM_DATA_CHUNK_SIZE = 8;
        const DSIDriverPropertyKey DSI_MAX_RETRIEVE_DATA_CHUNK_SIZE = 9;
    }

    void DSIDriverSingleton::SetInstance(IDriver* in_driver, unsigned long long in_instanceId)
    {
        KOLVO_ENTRANCE();
        // From here other callers can obtain the driver, although its instance id and the cached
        // sizes are not set yet.
        s_dsiDriver.store(in_driver);
        if (in_driver == nullptr)
        {
            return;
        }
        in_driver->SetInstanceID(in_instanceId);
        m_maxRetrieveDataChunkSize.store(
            in_driver->GetProperty(DSI_MAX_RETRIEVE_DATA_CHUNK_SIZE)->GetInt32Value(), std::memory_order_relaxed);
        m_maxPushParamDataChunkSize.store(
            in_driver->GetProperty(DSI_MAX_PUSH_PARAM_DATA_CHUNK_SIZE)->GetInt32Value(), std::memory_order_relaxed);
        m_maxExtraRetrieveDataChunkSize.store(
            in_driver->GetProperty(DSI_MAX_EXTRA_RETRIEVE_DATA_CHUNK_SIZE)->GetInt32Value(), std::memory_order_relaxed);
    }

    Support::ILogger* DSIDriverSingleton::GetDriverLog()
    {
        // The pointer is loaded once, so the null test and the call use the same driver even if
        // the instance is cleared in between.
        IDriver* driver = GetDSIDriver();
        return (driver == nullptr) ? nullptr : driver->GetDriverLog();
    }
}
}
