// Makes stream converters; stateless and shared by all threads.
#ifndef KOLVO_SUPPORT_IWSTREAMCONVERTERFACTORY_H
#define KOLVO_SUPPORT_IWSTREAMCONVERTERFACTORY_H

#include "support/AutoPtr.h"
#include "support/EncodingType.h"
#include "support/IWStreamConverter.h"

namespace Kolvo
{
namespace Support
{
    class IWStreamConverterFactory
    {
    public:
        virtual ~IWStreamConverterFactory() {}

        // A new converter owned by the caller. With in_terminate every piece
        // is followed by a zero code unit of the target encoding, and no
        // piece ends inside a code point.
        virtual AutoPtr<IWStreamConverter> MakeNewWStreamConverter(
            EncodingType in_source, EncodingType in_target, bool in_terminate) = 0;
    };
}
}

#endif
