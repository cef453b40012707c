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
    namespace
    {
        // The copier can end a terminated piece after a whole code point of
        // the Unicode forms and of encodings of one byte per code point; a
        // multi-byte code page is cut by the Unicode library instead.
        bool CopierKeepsCodePointsWhole(EncodingType in_encoding)
        {
            return in_encoding <= ENC_UTF32_BE || EncodingInfo::GetMaxCodeUnitsInCodePoint(in_encoding) == 1;
        }
    }

    AutoPtr<IWStreamConverter> WideStreamConverterFactory::MakeNewWStreamConverter(
        EncodingType in_source, EncodingType in_target, bool in_terminate)
    {
        CheckEncoding(in_source);
        CheckEncoding(in_target);
        // ASCII is copied only into code pages that hold ASCII as it is; an
        // EBCDIC page, for one, needs the Unicode library.
        const bool asciiCopy = in_source == ENC_US_ASCII && EncodingInfo::GetNumBytesInCodeUnit(in_target) == 1 &&
            EncodingInfo::IsAsciiCompatible(in_target);
        if ((in_source == in_target && (!in_terminate || CopierKeepsCodePointsWhole(in_source))) || asciiCopy)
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
