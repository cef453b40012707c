// The support library's own errors, built from a SupportError under
// SUPPORT_ERROR; its kinds exist so that callers can catch by kind.
#ifndef KOLVO_SUPPORT_SUPPORTEXCEPTION_H
#define KOLVO_SUPPORT_SUPPORTEXCEPTION_H

#include "support/ErrorException.h"

namespace Kolvo
{
namespace Support
{
    class SupportException : public ErrorException
    {
    public:
        explicit SupportException(const SupportError& in_error) : ErrorException(in_error) {}

        SupportException(const SupportError& in_error, const std::vector<kolvo_wstring>& in_msgParams) :
            ErrorException(in_error, in_msgParams)
        {
        }
    };
}
}

#endif
