/*
 * Opens a converter in two guarded steps: the encoding is checked against the table, then the
 * library is asked for the name found there. Both failures leave as an ErrorException, so a caller
 * that gets a pointer back holds an open converter.
 */
#include "support/UConverterPtr.h"

#include "support/EncodingInfo.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

#include <string>
#include <vector>

KOLVO_TRACE_FILE("support/UConverterPtr");

namespace Kolvo
{
namespace Support
{
    UConverterPtr OpenUConverter(EncodingType in_encoding)
    {
        // The range check comes before the value is used for the name lookup.
        CheckEncoding(in_encoding);
        const char* name = EncodingInfo::GetEncodingName(in_encoding);
        UErrorCode status = U_ZERO_ERROR;
        // Owned from the start, so a converter that opened with a refused status is closed when
        // the throw below unwinds.
        UConverterPtr converter(ucnv_open(name, &status));
        if (!converter || (status != U_ZERO_ERROR && status != U_AMBIGUOUS_ALIAS_WARNING))
        {
            kolvo_wstring encodingName;
            encodingName.SetFromUTF8(name, -3);
            std::vector<kolvo_wstring> params(1, encodingName);
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUCreateUConverterErr", params));
        }
        return converter;
    }

    void CheckEncoding(EncodingType in_encoding)
    {
        if (!IsValidEncoding(in_encoding))
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"EncodingNotRecog"));
        }
    }
}
}
