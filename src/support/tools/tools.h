// The tool unit "tools": the trace facility, dump writers and fatal exits.
// Plain functions with unmangled names; they never throw.
#ifndef KOLVO_SUPPORT_TOOLS_TOOLS_H
#define KOLVO_SUPPORT_TOOLS_TOOLS_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

extern "C" {

// The level read from "TRACE" with the option bits OR-ed in; 0 means off.
// A low byte of 255 means "not read yet".
extern int kolvo_trace_mode;
// Where trace lines go: the file named in "TRACE", else standard error.
extern FILE* kolvo_trace_file;

enum
{
    KOLVO_TRACE_NOT_READ = 255,
    KOLVO_TRACE_LEVEL_MASK = 0xFF,
    KOLVO_TRACE_OPT_FLUSH = 256,    // f
    KOLVO_TRACE_OPT_SECONDS = 512,  // s
    KOLVO_TRACE_OPT_THREAD = 1024,  // t
    KOLVO_TRACE_OPT_NOFILE = 2048,  // n
    KOLVO_TRACE_OPT_PID = 4096,     // p
    KOLVO_TRACE_OPT_MASK = 0xFF00
};

void _kolvo_trace_check(void);
int kolvo_trace_va(int level, const char* function, const char* file, int line, const char* format, va_list args);
int kolvo_tdump(int level, const char* function, const char* file, int line, const unsigned char* data, int length);
int kolvo_prvec(int level, const char* function, const char* file, int line, const unsigned int* values, int count);
int kolvo_stack(int level, const char* function, const char* file, int line);
void _kolvo_trace_name(const char* name);
void hexdumpf(FILE* stream, const unsigned char* data, int length);

// Name tables of the "enum" unit.
const char* errname(int number);
extern const char* const signame[];
extern const char* const eainame[];
extern const char* const sock_optname[];

[[noreturn]] void die(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // extern "C"

// Writes where and why to standard error, flushes every stream and aborts.
[[noreturn]] void kolvo_abort(const char* file, int line, const std::string& reason);

namespace Kolvo
{
    // snprintf that returns the number of characters actually stored.
    size_t kolvo_sprintf(char* buffer, size_t capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));
}

#endif
