// Throws the framework's errors for an unsupported function and for a
// missing required connection setting.
#ifndef KOLVO_DSI_DSIEXCEPTIONUTILITIES_H
#define KOLVO_DSI_DSIEXCEPTIONUTILITIES_H

#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace DSI
{
    class DSIExceptionUtilities
    {
    public:
        DSIExceptionUtilities() = delete;

        // HYC00 "FuncNotSupported".
        [[noreturn]] static void DSIThrowFunctionNotSupportedException();
        // 28000 "DSIReqSettingNotFound" with the setting's key.
        [[noreturn]] static void DSIThrowRequiredSettingNotFoundException(const Support::kolvo_wstring& in_key);
    };
}
}

#endif
