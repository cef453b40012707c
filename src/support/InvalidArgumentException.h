// A bad argument (ZV_ERR_INVALID_ARG with the source file and line, or
// ZV_ERR_INVALID_ARG_PARAM with the argument's name, the file and the line).
// Other layers derive their own argument and operation errors from it.
#ifndef KOLVO_SUPPORT_INVALIDARGUMENTEXCEPTION_H
#define KOLVO_SUPPORT_INVALIDARGUMENTEXCEPTION_H

#include "support/ErrorException.h"

namespace Kolvo
{
namespace Support
{
    class InvalidArgumentException : public ErrorException
    {
    public:
        explicit InvalidArgumentException(const SupportError& in_error) : ErrorException(in_error) {}

        InvalidArgumentException(const SupportError& in_error, const std::vector<kolvo_wstring>& in_msgParams) :
            ErrorException(in_error, in_msgParams)
        {
        }

        InvalidArgumentException(
            DiagState in_stateKey,
            int in_componentId,
            const SupportError& in_error,
            const std::vector<kolvo_wstring>& in_msgParams) :
            ErrorException(in_stateKey, in_componentId, in_error, in_msgParams)
        {
        }

        InvalidArgumentException(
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
