// An operation not allowed for the object's state or kind (ZV_ERR_INVALID_OPR
// with the function's name, the source file and the line).
// Other layers derive their own argument and operation errors from it.
#ifndef KOLVO_SUPPORT_INVALIDOPERATIONEXCEPTION_H
#define KOLVO_SUPPORT_INVALIDOPERATIONEXCEPTION_H

#include "support/ErrorException.h"

namespace Kolvo
{
namespace Support
{
    class InvalidOperationException : public ErrorException
    {
    public:
        explicit InvalidOperationException(const SupportError& in_error) : ErrorException(in_error) {}

        InvalidOperationException(const SupportError& in_error, const std::vector<kolvo_wstring>& in_msgParams) :
            ErrorException(in_error, in_msgParams)
        {
        }

        InvalidOperationException(
            DiagState in_stateKey,
            int in_componentId,
            const SupportError& in_error,
            const std::vector<kolvo_wstring>& in_msgParams) :
            ErrorException(in_stateKey, in_componentId, in_error, in_msgParams)
        {
        }

        InvalidOperationException(
            DiagState in_stateKey,
            int in_componentId,
            const kolvo_wstring& in_msgKey,
            const std::vector<kolvo_wstring>& in_msgParams) :
            ErrorException(in_stateKey, in_componentId, in_msgKey, in_msgParams)
        {
        }
    };
}
}

#endif
