// Text that does not become the number asked for.
#ifndef KOLVO_SUPPORT_NUMBERCONVERSIONEXCEPTION_H
#define KOLVO_SUPPORT_NUMBERCONVERSIONEXCEPTION_H

#include "support/ProductException.h"

namespace Kolvo
{
namespace Support
{
    class NumberConversionException : public ProductException
    {
    public:
        using ProductException::ProductException;
    };
}
}

#endif
