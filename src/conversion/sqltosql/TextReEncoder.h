// The body of the two text converters that re-encode: the source's text in
// the target's encoding, through a stream converter kept for the next value
// while the pair of encodings stays the same.
#ifndef KOLVO_CONVERSION_SQLTOSQL_TEXTREENCODER_H
#define KOLVO_CONVERSION_SQLTOSQL_TEXTREENCODER_H

#include "support/AutoPtr.h"
#include "support/IWStreamConverter.h"
#include "typeddata/ConversionResult.h"

namespace Kolvo
{
namespace Support
{
    class SqlData;

    class TextReEncoder
    {
    public:
        // The target is sized for the longest re-encoding, then to the bytes
        // written; text that does not fit is cut at a whole character, with
        // 01004.
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target);

    private:
        AutoPtr<IWStreamConverter> m_converter;
    };
}
}

#endif
