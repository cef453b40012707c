// Text that is not a number.
#ifndef KOLVO_SUPPORT_NUMBERCONVERSIONINVALIDDATAEXCEPTION_H
#define KOLVO_SUPPORT_NUMBERCONVERSIONINVALIDDATAEXCEPTION_H

#include "support/NumberConversionException.h"

namespace Kolvo
{
namespace Support
{
    // Adds only its type, so a handler can tell malformed text from a number beyond range; the
    // constructors are inherited.
    class NumberConversionInvalidDataException : public NumberConversionException
    {
    public:
        using NumberConversionException::NumberConversionException;
    };
}
}

#endif
