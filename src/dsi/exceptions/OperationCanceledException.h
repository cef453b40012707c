// An operation that found itself cancelled (HY008). Keyed under the raising
// component, or a finished text with its native error code.
#ifndef KOLVO_DSI_OPERATIONCANCELEDEXCEPTION_H
#define KOLVO_DSI_OPERATIONCANCELEDEXCEPTION_H

#include "support/ErrorException.h"

namespace Kolvo
{
namespace DSI
{
    class OperationCanceledException : public Support::ErrorException
    {
    public:
        OperationCanceledException(int in_componentId, const Support::kolvo_wstring& in_msgKey) :
            ErrorException(Support::DIAG_OPERATION_CANCELED, in_componentId, in_msgKey)
        {
        }

        OperationCanceledException(
            int in_componentId,
            const Support::kolvo_wstring& in_msgKey,
            const std::vector<Support::kolvo_wstring>& in_msgParams) :
            ErrorException(Support::DIAG_OPERATION_CANCELED, in_componentId, in_msgKey, in_msgParams)
        {
        }

        // A finished text; the flag only selects this form.
        OperationCanceledException(bool in_isPreformatted, int in_nativeErrCode, const Support::kolvo_wstring& in_msgText) :
            ErrorException(in_isPreformatted, Support::DIAG_OPERATION_CANCELED, in_nativeErrCode, in_msgText)
        {
        }
    };
}
}

#endif
