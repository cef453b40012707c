// The trace stub every source file carries, and the macros its sites use.
//
// A source file names itself once, below its includes:
//     KOLVO_TRACE_FILE("support/WideString");
// and then writes KOLVO_ENTRANCE(), KOLVO_TRACE(fmt, ...) and
// KOLVO_THROW(expr). With "TRACE" unset each site costs one integer test; the
// arguments are not evaluated.
#ifndef KOLVO_SUPPORT_TRACE_H
#define KOLVO_SUPPORT_TRACE_H

#include "support/tools/tools.h"

#include <cstdarg>

namespace
{
    // This file's own copy of the stub: passes everything to the line writer.
    [[maybe_unused]] __attribute__((format(printf, 5, 6))) int kolvo_trace(
        int level, const char* function, const char* file, int line, const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        kolvo_trace_va(level, function, file, line, format, args);
        va_end(args);
        return 0;
    }
}

namespace Kolvo
{
namespace Support
{
namespace Impl
{
    // Forwarders for header-inline code, which has no file stub of its own.
    // The caller tests that the trace mode is not 0 first.
    inline __attribute__((format(printf, 5, 6))) void Trace(
        int level, const char* function, const char* file, int line, const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        kolvo_trace_va(level, function, file, line, format, args);
        va_end(args);
    }

    inline __attribute__((format(printf, 4, 5))) void TraceError(
        const char* function, const char* file, int line, const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        kolvo_trace_va(1, function, file, line, format, args);
        va_end(args);
    }
}
}
}

// The source path, relative to src/ and without extension, written on each line.
#define KOLVO_TRACE_FILE(path) \
    namespace { [[maybe_unused]] constexpr const char kolvo_trace_src[] = path; } \
    static_assert(true, "")

#define KOLVO_TRACE(...) \
    do { \
        if (kolvo_trace_mode != 0) \
        { \
            kolvo_trace(1, __func__, kolvo_trace_src, __LINE__, __VA_ARGS__); \
        } \
    } while (0)

#define KOLVO_ENTRANCE() KOLVO_TRACE("Entering function")

// Traces "Throwing: " with the expression as written, then throws it.
#define KOLVO_THROW(...) \
    do { \
        KOLVO_TRACE("Throwing: %s", #__VA_ARGS__); \
        throw __VA_ARGS__; \
    } while (0)

#define KOLVO_ABORT(reason) kolvo_abort(__FILE__, __LINE__, (reason))

#endif
