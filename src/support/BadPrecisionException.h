// A precision below zero or above the type's maximum.
#ifndef KOLVO_SUPPORT_BADPRECISIONEXCEPTION_H
#define KOLVO_SUPPORT_BADPRECISIONEXCEPTION_H

#include "support/BadTypeMetadataException.h"

namespace Kolvo
{
namespace Support
{
    class BadPrecisionException : public BadTypeMetadataException
    {
    public:
        using BadTypeMetadataException::BadTypeMetadataException;
    };
}
}

#endif
