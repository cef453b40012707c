// An open converter of the Unicode library, closed when its owner goes, and
// the opening of one by an encoding's name.
#ifndef KOLVO_SUPPORT_UCONVERTERPTR_H
#define KOLVO_SUPPORT_UCONVERTERPTR_H

#include "support/EncodingType.h"

#include <unicode/ucnv.h>

#include <memory>

namespace Kolvo
{
namespace Support
{
    struct UConverterCloser
    {
        void operator()(UConverter* in_converter) const { ucnv_close(in_converter); }
    };

    typedef std::unique_ptr<UConverter, UConverterCloser> UConverterPtr;

    // Opens the converter named by the encoding table. Raises
    // "ICUCreateUConverterErr" with the name when the library gives none, or
    // a status other than success or its ambiguous-alias warning; an encoding
    // outside the table raises "EncodingNotRecog".
    UConverterPtr OpenUConverter(EncodingType in_encoding);

    // True for a value of the encoding table.
    inline bool IsValidEncoding(EncodingType in_encoding)
    {
        return in_encoding >= 0 && in_encoding < ENCODING_TYPE_COUNT;
    }

    // Raises "EncodingNotRecog" for a value outside the table.
    void CheckEncoding(EncodingType in_encoding);
}
}

#endif
