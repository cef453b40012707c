// Failures of the platform layer: a general error under SUPPORT_ERROR with
// the given key and no row or column.
#ifndef KOLVO_SUPPORT_PRODUCTEXCEPTION_H
#define KOLVO_SUPPORT_PRODUCTEXCEPTION_H

#include "support/ErrorException.h"

namespace Kolvo
{
namespace Support
{
    class ProductException : public ErrorException
    {
    public:
        explicit ProductException(const kolvo_wstring& in_msgKey) :
            ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, in_msgKey)
        {
        }

        ProductException(const kolvo_wstring& in_msgKey, const std::vector<kolvo_wstring>& in_msgParams) :
            ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, in_msgKey, in_msgParams)
        {
        }
    };
}
}

#endif
