/*
 * Raises the errors of the value types as SupportException, tracing each throw first when tracing
 * is on. The overloads for zero or one message parameter build a vector and pass it to the
 * overload that takes one, the single place that traces and throws. The caller's file, function
 * and line travel along only for that trace line.
 */
#include "typeddata/ValueErrors.h"

#include "support/SupportException.h"
#include "support/Trace.h"

#include <algorithm>
#include <climits>

KOLVO_TRACE_FILE("typeddata/ValueErrors");

namespace Kolvo
{
namespace Support
{
    const char* SupportErrorName(SupportErrorType in_type)
    {
#define KOLVO_SUPPORT_ERROR_NAME(name, state, key) #name,
        // Names and array size come from the same error table. Since in_type is the index, the
        // table's rows must stand in the order of the enumerator values.
        static const char* const names[SUPPORT_ERROR_TYPE_COUNT] = { KOLVO_SUPPORT_ERRORS(KOLVO_SUPPORT_ERROR_NAME) };
#undef KOLVO_SUPPORT_ERROR_NAME
        return (in_type >= 0 && in_type < SUPPORT_ERROR_TYPE_COUNT) ? names[in_type] : "?";
    }

    void ThrowValueError(
        SupportErrorType in_type,
        const std::vector<kolvo_wstring>& in_msgParams,
        const char* in_file,
        const char* in_function,
        int in_line)
    {
        if (kolvo_trace_mode != 0)
        {
            const char* const name = SupportErrorName(in_type);
            kolvo_trace(1, in_function, in_file, in_line, "Throwing: SupportException(%s, msgParams)", name);
        }
        throw SupportException(SupportError(in_type), in_msgParams);
    }

    void ThrowValueError(SupportErrorType in_type, const char* in_file, const char* in_function, int in_line)
    {
        ThrowValueError(in_type, std::vector<kolvo_wstring>(), in_file, in_function, in_line);
    }

    void ThrowValueError(
        SupportErrorType in_type,
        const kolvo_wstring& in_msgParam,
        const char* in_file,
        const char* in_function,
        int in_line)
    {
        ThrowValueError(in_type, std::vector<kolvo_wstring>(1, in_msgParam), in_file, in_function, in_line);
    }

    kolvo_wstring TextParameter(const char* in_text, size_t in_length)
    {
        if (nullptr == in_text)
        {
            return kolvo_wstring();
        }
        // The length is passed as an int, so a larger size_t is capped at INT_MAX before the cast.
        return kolvo_wstring(in_text, static_cast<int>(std::min<size_t>(in_length, INT_MAX)));
    }
}
}
