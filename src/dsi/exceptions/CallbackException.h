// A failure of the callbacks the ODBC layer hands to a data store (parameter
// sources and managers): a general error under the raising component.
#ifndef KOLVO_DSI_CALLBACKEXCEPTION_H
#define KOLVO_DSI_CALLBACKEXCEPTION_H

#include "support/ErrorException.h"

namespace Kolvo
{
namespace DSI
{
    class CallbackException : public Support::ErrorException
    {
    public:
        CallbackException(
            int in_componentId, const Support::kolvo_wstring& in_msgKey, long long in_rowNum = -1, int in_colNum = -1) :
            ErrorException(Support::DIAG_GENERAL_ERROR, in_componentId, in_msgKey, in_rowNum, in_colNum)
        {
        }

        CallbackException(
            int in_componentId,
            const Support::kolvo_wstring& in_msgKey,
            const std::vector<Support::kolvo_wstring>& in_msgParams,
            long long in_rowNum = -1,
            int in_colNum = -1) :
            ErrorException(Support::DIAG_GENERAL_ERROR, in_componentId, in_msgKey, in_msgParams, in_rowNum, in_colNum)
        {
        }
    };
}
}

#endif
