/*
 * Guards the edges between the kernels and the support library: source addresses, lengths, rooms
 * and text widening. DorvCToSqlConverter obtains the source through SourceAddress before a kernel
 * runs and passes the length it returns through Magnitude afterwards. Widen depends on ClampRoom
 * to bring a 64-bit room into the int range of the platform converter. Apart from the one result
 * object of MakeInvalidPrecision, no state is kept here between calls.
 */
#include "conversion/ctosql/CToSqlKernelSupport.h"

#include "conversion/ctosql/CToSqlTargets.h"

#include "support/ComponentIds.h"
#include "support/EncodingInfo.h"
#include "support/ErrorLocation.h"
#include "support/IWStringConverter.h"
#include "support/Immortal.h"
#include "support/InvalidArgumentException.h"
#include "support/NumberConverter.h"
#include "support/PlatformConverters.h"
#include "support/PowersOfTen.h"
#include "support/Trace.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlTypeMetadata.h"

#include <limits>

KOLVO_TRACE_FILE("conversion/ctosql/CToSqlKernelSupport");

namespace Kolvo
{
namespace Support
{
namespace CToSqlDetail
{
    const unsigned char* SourceAddress(const SqlCData& in_source)
    {
        // Tested before the offset is added, since a null base plus an offset would no longer look
        // null.
        if (in_source.GetData() == nullptr)
        {
            KOLVO_THROW(InvalidArgumentException(
                SupportError(ZV_ERR_INVALID_ARG_PARAM), ArgumentErrorParams("in_source", kolvo_trace_src, __LINE__)));
        }
        return in_source.GetData() + in_source.GetOffset();
    }

    long long Magnitude(long long in_length)
    {
        if (in_length >= 0)
        {
            return in_length;
        }
        // Negating the very lowest value would overflow. With min as that value, -12 gives 12, min
        // + 4 gives max - 3, and min + 3 gives 0.
        return in_length >= std::numeric_limits<long long>::min() + 4 ? -in_length : 0;
    }

    unsigned int CodeUnitBytes(EncodingType in_encoding)
    {
        return static_cast<unsigned int>(EncodingInfo::GetNumBytesInCodeUnit(in_encoding));
    }

    int ClampRoom(long long in_room)
    {
        if (in_room <= 0)
        {
            return 0;
        }
        return in_room > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(in_room);
    }

    bool Widen(const char* in_text, size_t in_count, void* out_target, long long in_room,
               EncodingType in_encoding, bool in_terminate)
    {
        // The count is refused rather than clamped, because a smaller count would silently drop
        // characters, while a smaller room can only make the text not fit.
        if (in_count > static_cast<size_t>(std::numeric_limits<int>::max()))
        {
            return false;
        }
        return GetPlatformWStringConverter().ConvertFromASCIIString(
            in_text, static_cast<int>(in_count), out_target, ClampRoom(in_room), in_encoding, in_terminate);
    }

    const ConversionResult& MakeInvalidPrecision()
    {
        // Built on the first call, which the language makes thread-safe for a local static;
        // callers share the one object.
        static const Immortal<ConversionResult> result([] {
            return new ConversionResult(
                kolvo_wstring("InvalidPrecisionValue"), false, SUPPORT_ERROR, SQLState(DIAG_INVALID_PRECISION_OR_SCALE));
        });
        return *result;
    }

    SqlEncodingSetting::SqlEncodingSetting(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata) :
        m_sqlEncoding(in_sqlMetadata.GetEncoding())
    {
    }

    // The exponent is not checked here, so callers must stay within 19, the last power that 64
    // unsigned bits hold.
    unsigned long long PowerOfTen(unsigned int in_exponent)
    {
        return kolvo_pow10(in_exponent);
    }

    unsigned int DigitCount(unsigned long long in_value)
    {
        return NumberConverter::GetNumberOfDigits<unsigned long long>(in_value);
    }
}
}
}
