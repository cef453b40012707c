// Picks the stream converter for a pair of encodings: a byte copier when
// nothing changes, the table-driven converter for the pairs it covers, and
// the Unicode library for every other pair.
#ifndef KOLVO_SUPPORT_WIDESTREAMCONVERTERFACTORY_H
#define KOLVO_SUPPORT_WIDESTREAMCONVERTERFACTORY_H

#include "support/IWStreamConverterFactory.h"

namespace Kolvo
{
namespace Support
{
    class WideStreamConverterFactory : public IWStreamConverterFactory
    {
    public:
        AutoPtr<IWStreamConverter> MakeNewWStreamConverter(
            EncodingType in_source, EncodingType in_target, bool in_terminate) override;
    };
}
}

#endif
