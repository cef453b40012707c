// A number outside its type's range.
#ifndef KOLVO_SUPPORT_NUMBERCONVERSIONOUTOFRANGEEXCEPTION_H
#define KOLVO_SUPPORT_NUMBERCONVERSIONOUTOFRANGEEXCEPTION_H

#include "support/NumberConversionException.h"

namespace Kolvo
{
namespace Support
{
    // Differs by type alone, so a handler can treat a well-formed number that does not fit
    // separately; the constructors are inherited.
    class NumberConversionOutOfRangeException : public NumberConversionException
    {
    public:
        using NumberConversionException::NumberConversionException;
    };
}
}

#endif
