// The tool unit "tools": the trace facility, dump writers and fatal exits.
// Plain functions with unmangled names; they never throw.
#ifndef KOLVO_SUPPORT_TOOLS_TOOLS_H
#define KOLVO_SUPPORT_TOOLS_TOOLS_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

extern "C" {

// The level read from "TRACE" with the option bits OR-ed in; 0 means off.
// A low byte of 255 means "not read yet".
extern int kolvo_trace_mode;
// Where trace lines go: the file named in "TRACE", else standard error. Each
// line is written at once, whole, as the driver's log lines are (see
// support/LogWrite.h), past the stream's buffer.
extern FILE* kolvo_trace_file;

enum
{
    KOLVO_TRACE_NOT_READ = 255,
    KOLVO_TRACE_LEVEL_MASK = 0xFF,
    KOLVO_TRACE_OPT_FLUSH = 256,    // f: every line is written at once anyway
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

// General utilities for programs built on the tool units.

// Days of the proleptic Gregorian calendar from 1 January 1900 (day 0). Only
// the year, month and day of the month are read; numbers beyond the 32-bit
// range are clamped to it.
int32_t tm2day(const struct tm* in_time);
// Fills year, month, day of month, day of year and weekday; the time of day
// and the daylight-saving flag are left as they were.
void day2tm(struct tm* out_time, int32_t in_day);

// Decimal digits grouped by commas ("18,446,744,073,709,551,615"), NUL-
// terminated; the buffer holds 14 (prettyint) or 27 (prettybig) characters.
// The result is the length written.
int prettyint(char* out_text, uint32_t in_value);
int prettybig(char* out_text, uint64_t in_value);

// How many of the bytes equal the value.
uint32_t charcount(const void* in_bytes, uint32_t in_count, int in_value);
// The length of the common prefix of two ranges.
uint32_t memsame(const void* in_left, const void* in_right, uint32_t in_count);

// Allocates the formatted text (free it with free()); its length, or -1
// with *out_text null when it cannot be made.
int kolvo_asprintf(char** out_text, const char* in_format, ...) __attribute__((format(printf, 2, 3)));
// Runs the formatted command through the shell and gives its status. A
// command longer than 9,999 characters is not run: -1 with E2BIG.
int systemf(const char* in_format, ...) __attribute__((format(printf, 1, 2)));

} // extern "C"

// Writes where and why to standard error, flushes every stream and aborts.
[[noreturn]] void kolvo_abort(const char* file, int line, const std::string& reason);

namespace Kolvo
{
    // snprintf that returns the number of characters actually stored.
    size_t kolvo_sprintf(char* buffer, size_t capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));
}

#endif
