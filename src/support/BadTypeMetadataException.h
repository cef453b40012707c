// A type description that cannot be built as asked.
#ifndef KOLVO_SUPPORT_BADTYPEMETADATAEXCEPTION_H
#define KOLVO_SUPPORT_BADTYPEMETADATAEXCEPTION_H

#include "support/SupportException.h"

namespace Kolvo
{
namespace Support
{
    class BadTypeMetadataException : public SupportException
    {
    public:
        using SupportException::SupportException;
    };
}
}

#endif
