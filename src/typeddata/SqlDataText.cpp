/*
 * Turns the bytes of a value holder into a string, or passes them through a trimmer, handling NULL
 * before the buffer is touched.
 */
#include "typeddata/SqlDataText.h"

#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/RightTrimmer.h"
#include "support/Trace.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/TypeDefinitions.h"

KOLVO_TRACE_FILE("typeddata/SqlDataText");

namespace Kolvo
{
namespace Support
{
    kolvo_wstring GetWStringFromSqlData(SqlData& in_data)
    {
        KOLVO_ENTRANCE();
        // Tested before the encoding, so a NULL of a type without encoding gives the null string
        // instead of the exception.
        if (in_data.IsNull())
        {
            return kolvo_wstring();
        }
        const EncodingType encoding = in_data.GetMetadata()->GetEncoding();
        if (encoding == ENC_NONE)
        {
            KOLVO_THROW(InvalidOperationException(
                SupportError(ZV_ERR_INVALID_OPR),
                OperationErrorParams("GetWStringFromSqlData", kolvo_trace_src, __LINE__)));
        }
        // Comes after the encoding test: an empty value without character encoding is still
        // refused.
        if (in_data.GetLength() == 0)
        {
            return kolvo_wstring(EMPTY_WSTR);
        }
        return kolvo_wstring(
            static_cast<const unsigned char*>(in_data.GetBuffer()), static_cast<int>(in_data.GetLength()), encoding);
    }

    std::pair<const unsigned char*, uint32_t> RightTrimSqlData(RightTrimmer& in_trimmer, SqlData& in_data)
    {
        // SetNull leaves the recorded length as it was, so the flag, not the length, has to decide
        // here.
        if (in_data.IsNull())
        {
            return in_trimmer.RightTrim(nullptr, 0);
        }
        return in_trimmer.RightTrim(static_cast<const unsigned char*>(in_data.GetBuffer()), in_data.GetLength());
    }
}
}
