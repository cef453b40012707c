#include "support/WideStreamConverterFactory.h"

#include "support/EncodingInfo.h"
#include "support/FastPathIndex.h"
#include "support/KiconvStreamConverter.h"
#include "support/UConverterPtr.h"
#include "support/WideStreamBlitter.h"
#include "support/WideStreamConverter.h"

namespace Kolvo
{
namespace Support
{
    AutoPtr<IWStreamConverter> WideStreamConverterFactory::MakeNewWStreamConverter(
        EncodingType in_source, EncodingType in_target, bool in_terminate)
    {
        CheckEncoding(in_source);
        CheckEncoding(in_target);
        // ASCII is copied only into code pages that hold ASCII as it is; an
        // EBCDIC page, for one, needs the Unicode library.
        const bool asciiCopy = in_source == ENC_US_ASCII && EncodingInfo::GetNumBytesInCodeUnit(in_target) == 1 &&
            EncodingInfo::IsAsciiCompatible(in_target);
        // The same encoding is copied byte for byte, also when a terminated
        // piece has to end after a whole character: the Unicode library would
        // rewrite bytes it cannot map.
        if (in_source == in_target || asciiCopy)
        {
            return AutoPtr<IWStreamConverter>(new WideStreamBlitter(in_source, in_target, in_terminate));
        }
        const kiconv_fn function = kiconv_proc(GetFastPathIndex(in_source), GetFastPathIndex(in_target));
        if (function != nullptr)
        {
            return AutoPtr<IWStreamConverter>(new KiconvStreamConverter(in_source, in_target, in_terminate, function));
        }
        return AutoPtr<IWStreamConverter>(new WideStreamConverter(in_source, in_target, in_terminate));
    }
}
}
