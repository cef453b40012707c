// A conversion between two types that the converter tables do not offer.
#ifndef KOLVO_SUPPORT_INVALIDTYPECONVERSIONEXCEPTION_H
#define KOLVO_SUPPORT_INVALIDTYPECONVERSIONEXCEPTION_H

#include "support/SupportException.h"

namespace Kolvo
{
namespace Support
{
    class InvalidTypeConversionException : public SupportException
    {
    public:
        using SupportException::SupportException;
    };
}
}

#endif
