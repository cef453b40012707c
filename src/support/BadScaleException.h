// A scale below zero.
#ifndef KOLVO_SUPPORT_BADSCALEEXCEPTION_H
#define KOLVO_SUPPORT_BADSCALEEXCEPTION_H

#include "support/BadTypeMetadataException.h"

namespace Kolvo
{
namespace Support
{
    // Adds only a distinct type for catch clauses; construction and contents come from the
    // inherited base class constructors.
    class BadScaleException : public BadTypeMetadataException
    {
    public:
        using BadTypeMetadataException::BadTypeMetadataException;
    };
}
}

#endif
