/*
 * Hands out references to the platform object's converters, turning a null platform pointer into
 * an exception so that callers need no check of their own.
 */
#include "support/PlatformConverters.h"

#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/Platform.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("support/PlatformConverters");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        Platform& GetPlatform(const char* in_function, int in_line)
        {
            Platform* platform = Platform::s_platform;
            if (nullptr == platform)
            {
                // The function and line come from the public accessor that was called, so the
                // error names that accessor and not this helper.
                KOLVO_THROW(InvalidOperationException(
                    SupportError(ZV_ERR_INVALID_OPR), OperationErrorParams(in_function, kolvo_trace_src, in_line)));
            }
            return *platform;
        }
    }

    IWStringConverter& GetPlatformWStringConverter()
    {
        return *GetPlatform(__func__, __LINE__).GetWStringConverter();
    }

    IWStreamConverterFactory& GetPlatformWStreamConverterFactory()
    {
        return *GetPlatform(__func__, __LINE__).GetWStreamConverterFactory();
    }
}
}
