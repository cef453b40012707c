/*
 * Raises two framework errors, each pairing a diagnostic state with a message key, so that callers
 * report the same condition alike.
 */
#include "dsi/DSIExceptionUtilities.h"

#include "dsi/exceptions/DSIException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/DSIExceptionUtilities");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    void DSIExceptionUtilities::DSIThrowFunctionNotSupportedException()
    {
        KOLVO_THROW(DSIException(DIAG_OPTL_FEAT_NOT_IMPLD, kolvo_wstring(L"FuncNotSupported")));
    }

    void DSIExceptionUtilities::DSIThrowRequiredSettingNotFoundException(const kolvo_wstring& in_key)
    {
        // The setting's key travels as the only message parameter, hence a vector of one element.
        std::vector<kolvo_wstring> params(1, in_key);
        KOLVO_THROW(DSIException(DIAG_INVALID_AUTH_SPEC, kolvo_wstring(L"DSIReqSettingNotFound"), params));
    }
}
}
