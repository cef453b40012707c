// Errors of the value types (dates, times, GUIDs, intervals): a
// SupportException from one row of the support error table, traced before it
// is thrown with the row's enumerator, as "Throwing: SupportException(
// ZV_ERR_..., msgParams)".
#ifndef KOLVO_TYPEDDATA_VALUEERRORS_H
#define KOLVO_TYPEDDATA_VALUEERRORS_H

#include "support/SupportError.h"
#include "support/kolvo_wstring.h"

#include <cstddef>
#include <vector>

namespace Kolvo
{
namespace Support
{
    // The enumerator's name, such as "ZV_ERR_INVALID_DATE_VALUE".
    const char* SupportErrorName(SupportErrorType in_type);

    // Traces the throw for the given source file and function, then throws.
    [[noreturn]] void ThrowValueError(
        SupportErrorType in_type,
        const std::vector<kolvo_wstring>& in_msgParams,
        const char* in_file,
        const char* in_function,
        int in_line);

    // The same with no parameter, or with one.
    [[noreturn]] void ThrowValueError(
        SupportErrorType in_type, const char* in_file, const char* in_function, int in_line);
    [[noreturn]] void ThrowValueError(
        SupportErrorType in_type,
        const kolvo_wstring& in_msgParam,
        const char* in_file,
        const char* in_function,
        int in_line);

    // A message parameter from narrow text in the application encoding; a null
    // pointer gives the null string.
    kolvo_wstring TextParameter(const char* in_text, size_t in_length);
}
}

// For source files with a trace name (KOLVO_TRACE_FILE).
#define KOLVO_THROW_VALUE_ERROR(...) \
    ::Kolvo::Support::ThrowValueError(__VA_ARGS__, kolvo_trace_src, __func__, __LINE__)

#endif
