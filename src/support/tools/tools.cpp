// The "tools" unit: the trace facility switched on by the "TRACE" variable,
// dump writers and the fatal exits.
#include "support/tools/tools.h"

#include "support/Descriptor.h"
#include "support/LogWrite.h"
#include "support/NumberToTextHelpers.h"
#include "support/ProcessLocal.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <mutex>
#include <sys/time.h>
#include <unistd.h>

extern "C" {
// NeedsCheck() looks for this starting value's low byte, so the first trace call reads the
// variable.
int kolvo_trace_mode = KOLVO_TRACE_NOT_READ;
FILE* kolvo_trace_file = nullptr;
}

namespace
{
    const size_t LINE_CAPACITY = 10000;
    const size_t NAME_CAPACITY = 128;

    using Kolvo::Support::LogWrite;

    // Microseconds.
    long s_traceStart = 0;
    char s_traceName[NAME_CAPACITY] = "";
    // One per process: a thread of the parent may have held it at a fork.
    Kolvo::Support::ProcessLocal<std::mutex> s_checkLock;
    // The trace file's: the signals its failed write may raise, and whether
    // it has stopped (see LogWrite).
    std::atomic<int> s_traceSignals{ LogWrite::ANY_SIGNAL };
    std::atomic<bool> s_traceStopped{ false };

    long Now()
    {
        struct timeval tv;
        gettimeofday(&tv, nullptr);
        return static_cast<long>(tv.tv_sec) * 1000000L + static_cast<long>(tv.tv_usec);
    }

    unsigned ThreadTag()
    {
        unsigned long id = static_cast<unsigned long>(gettid());
        // The id's two halves are folded into 16 bits to fit four hex digits: 0x12345 gives 0x2345
        // ^ 0x0001 = 0x2344. Two threads may therefore share a tag.
        return static_cast<unsigned>((id & 0xFFFF) ^ ((id >> 16) & 0xFFFF));
    }

    FILE* Out()
    {
        return kolvo_trace_file ? kolvo_trace_file : stderr;
    }

    // Every text of the trace reaches its descriptor here, whole, at once and
    // as a log line does: standard error under the lock its logs share.
    void Emit(const char* text, size_t length)
    {
        FILE* const out = Out();
        if (out == stderr)
        {
            LogWrite::ToStandardError(text, length);
            return;
        }
        // After a write has reported STOPPED, later texts are dropped without trying;
        // _kolvo_trace_check() clears the flag when it opens a file.
        if (s_traceStopped.load(std::memory_order_relaxed))
        {
            return;
        }
        const LogWrite::Line line;
        const auto signals = static_cast<LogWrite::Signals>(s_traceSignals.load(std::memory_order_relaxed));
        if (LogWrite::STOPPED == LogWrite::Whole(line, fileno(out), text, length, signals))
        {
            s_traceStopped.store(true, std::memory_order_relaxed);
        }
    }

    bool NeedsCheck()
    {
        return (kolvo_trace_mode & KOLVO_TRACE_LEVEL_MASK) == KOLVO_TRACE_NOT_READ;
    }

    // The end of a dump row: a newline, or the thread tag with option t.
    size_t RowEnd(char* p, size_t room)
    {
        if (kolvo_trace_mode & KOLVO_TRACE_OPT_THREAD)
        {
            return Kolvo::kolvo_sprintf(p, room, "\t#%04X\n", ThreadTag());
        }
        return Kolvo::kolvo_sprintf(p, room, "\n");
    }

    // One row of up to 32 bytes: printable characters, '|', then hex bytes.
    size_t DumpRow(char* row, size_t room, const unsigned char* data, int count)
    {
        // A full row takes 2 + 33 + 1 + 97 = 133 characters, so the unchecked stores below fit the
        // callers' 256-byte rows with room left for the row's end. The count must not exceed 32.
        size_t n = Kolvo::kolvo_sprintf(row, room, "  ");
        for (int i = 0; i < 32; ++i)
        {
            if (i == 16)
            {
                row[n++] = ' ';
            }
            row[n++] = (i < count) ? (isprint(data[i]) ? static_cast<char>(data[i]) : '.') : ' ';
        }
        row[n++] = '|';
        for (int i = 0; i < count; ++i)
        {
            if (i == 16)
            {
                row[n++] = ' ';
            }
            n += Kolvo::kolvo_sprintf(row + n, room - n, " %02X", data[i]);
        }
        return n;
    }

    // The tool unit's own stub: tests the level itself.
    int TraceTool(int level, const char* function, const char* file, int line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    int TraceTool(int level, const char* function, const char* file, int line, const char* format, ...)
    {
        if (NeedsCheck())
        {
            _kolvo_trace_check();
        }
        if (kolvo_trace_mode < level)
        {
            return kolvo_trace_mode;
        }
        va_list args;
        va_start(args, format);
        kolvo_trace_va(level, function, file, line, format, args);
        va_end(args);
        return 0;
    }
}

namespace Kolvo
{
    // vsnprintf() returns the length it wanted, but this returns what fits, so callers can add the
    // result to an offset: 12 characters into a buffer of 8 store 7 and a NUL, and give 7.
    size_t kolvo_sprintf(char* buffer, size_t capacity, const char* format, ...)
    {
        // With no room, not even the NUL may be written, and capacity - 1 would wrap round.
        if (capacity == 0)
        {
            return 0;
        }
        va_list args;
        va_start(args, format);
        int n = vsnprintf(buffer, capacity, format, args);
        va_end(args);
        if (n < 0)
        {
            buffer[0] = '\0';
            return 0;
        }
        return (static_cast<size_t>(n) < capacity) ? static_cast<size_t>(n) : capacity - 1;
    }
}

extern "C" {

// Settles the mode and, when tracing is on, the start time and the output stream. For
// "3st:out.log" the level is 3, the options s and t add 512 and 1024, giving 1539, and out.log is
// opened for appending.
void _kolvo_trace_check(void)
{
    // Two threads may arrive at once; the file must be opened only once.
    std::lock_guard<std::mutex> lock(s_checkLock.Get());
    // In a set-user-ID program this gives null, so the environment cannot switch tracing on there.
    const char* value = secure_getenv("TRACE");
    if (value == nullptr)
    {
        kolvo_trace_mode = 0;
        return;
    }
    int mode = atoi(value);
    // atoi() gives 0 for text that does not begin with a number, so such a value switches tracing
    // off as "0" does.
    if (mode == 0)
    {
        kolvo_trace_mode = 0;
        return;
    }
    if (s_traceStart == 0)
    {
        s_traceStart = Now();
    }
    // Option letters count only before the first colon; without this bound the letters of the file
    // name would set options too.
    const char* colon = strchr(value, ':');
    const char* optionsEnd = colon ? colon : value + strlen(value);
    static const struct { char letter; int bit; } options[] = {
        { 'f', KOLVO_TRACE_OPT_FLUSH }, { 'n', KOLVO_TRACE_OPT_NOFILE }, { 'p', KOLVO_TRACE_OPT_PID },
        { 's', KOLVO_TRACE_OPT_SECONDS }, { 't', KOLVO_TRACE_OPT_THREAD },
    };
    for (const auto& o : options)
    {
        if (memchr(value, o.letter, static_cast<size_t>(optionsEnd - value)) != nullptr)
        {
            mode |= o.bit;
        }
    }
    if (kolvo_trace_file == nullptr)
    {
        FILE* f = colon ? Kolvo::Support::Descriptor::OpenStream(colon + 1, "a") : nullptr;
        if (f != nullptr)
        {
            s_traceSignals.store(LogWrite::SignalsOf(fileno(f)), std::memory_order_relaxed);
            s_traceStopped.store(false, std::memory_order_relaxed);
        }
        // No colon, or a file that cannot be opened, leads to standard error.
        kolvo_trace_file = f ? f : stderr;
    }
    // Stored after the stream and the start time, because a mode that has been read makes callers
    // skip this function.
    kolvo_trace_mode = mode;
}

// Builds the line in one stack buffer and hands it to Emit() in a single piece: function and line,
// message, optional error text, then the trailing fields. The result is 0 when a line was made,
// else the current mode.
int kolvo_trace_va(int level, const char* function, const char* file, int line, const char* format, va_list args)
{
    // Taken before anything here can change it: the error text below needs the caller's value,
    // which is also put back after the write.
    int savedErrno = errno;
    if (NeedsCheck())
    {
        _kolvo_trace_check();
    }
    if (kolvo_trace_mode < level)
    {
        return kolvo_trace_mode;
    }
    char buf[LINE_CAPACITY];
    const size_t room = sizeof(buf) - 1; // one byte kept for the newline
    size_t n = Kolvo::kolvo_sprintf(buf, room, "%s:%d\t", function ? function : "(?)", line);
    int written = vsnprintf(buf + n, room - n, format, args);
    if (written > 0)
    {
        // vsnprintf() returns the length it wanted, so a cut message must be clamped. With n = 20
        // and 12,000 characters wanted, 9,978 are added and n is 9,998; room - n stays at least 1
        // and the later pieces add nothing.
        n += std::min(static_cast<size_t>(written), room - n - 1);
    }
    size_t flen = format ? strlen(format) : 0;
    // A format that ends in a space or a colon asks for the text of errno after the message.
    if (flen > 0 && (format[flen - 1] == ' ' || format[flen - 1] == ':'))
    {
        n += Kolvo::kolvo_sprintf(buf + n, room - n, "%s", errname(savedErrno));
    }
    const int mode = kolvo_trace_mode;
    if (mode & KOLVO_TRACE_OPT_MASK)
    {
        n += Kolvo::kolvo_sprintf(buf + n, room - n, "\t");
    }
    if (mode & KOLVO_TRACE_OPT_SECONDS)
    {
        // Seconds to the hundred-thousandth, alike in every locale.
        char seconds[24];
        // Microseconds divided by 10 are hundred-thousandths: 1,234,560 becomes 123456, shown as
        // 1.23456.
        Kolvo::Support::scaled_to_text((Now() - s_traceStart) / 10, 5, seconds);
        n += Kolvo::kolvo_sprintf(buf + n, room - n, " @%s", seconds);
    }
    if (mode & KOLVO_TRACE_OPT_THREAD)
    {
        n += Kolvo::kolvo_sprintf(buf + n, room - n, " #%04X", ThreadTag());
    }
    if (mode & KOLVO_TRACE_OPT_PID)
    {
        n += Kolvo::kolvo_sprintf(buf + n, room - n, " pid:%d", static_cast<int>(getpid()));
    }
    if (s_traceName[0] != '\0')
    {
        n += Kolvo::kolvo_sprintf(buf + n, room - n, " %s", s_traceName);
    }
    if (!(mode & KOLVO_TRACE_OPT_NOFILE) && file != nullptr)
    {
        const char* slash = strrchr(file, '/');
        n += Kolvo::kolvo_sprintf(buf + n, room - n, " %s", slash ? slash + 1 : file);
    }
    // The newline replaces the terminating NUL, as Emit() goes by the length.
    buf[n++] = '\n';
    Emit(buf, n);
    errno = savedErrno;
    return 0;
}

// Writes a heading with the address and length, then rows of up to 32 bytes: 70 bytes give rows of
// 32, 32 and 6. The rows go out one by one, so other threads' lines may fall between them.
int kolvo_tdump(int level, const char* function, const char* file, int line, const unsigned char* data, int length)
{
    if (NeedsCheck())
    {
        _kolvo_trace_check();
    }
    if (kolvo_trace_mode < level)
    {
        return kolvo_trace_mode;
    }
    TraceTool(level, function, file, line, "%p[%d]", static_cast<const void*>(data), length);
    for (int off = 0; off < length; off += 32)
    {
        char row[256];
        size_t n = DumpRow(row, sizeof(row), data + off, std::min(32, length - off));
        n += RowEnd(row + n, sizeof(row) - n);
        Emit(row, n);
    }
    return 0;
}

int kolvo_prvec(int level, const char* /*function*/, const char* /*file*/, int /*line*/, const unsigned int* values, int count)
{
    if (NeedsCheck())
    {
        _kolvo_trace_check();
    }
    if (kolvo_trace_mode < level)
    {
        return kolvo_trace_mode;
    }
    // The OR of the values has the same highest bit as the largest of them, which is all the
    // column width needs.
    unsigned int all = 0;
    for (int i = 0; i < count; ++i)
    {
        all |= values[i];
    }
    int bits = 0;
    while (all != 0)
    {
        ++bits;
        all >>= 1;
    }
    // Three tenths approximates log10(2): a largest value of 1000 has 10 bits and gives 3 * 10 /
    // 10 + 1 = 4 digits. If every value is 0, the width is 1.
    const int width = 3 * bits / 10 + 1;
    for (int off = 0; off < count; off += 16)
    {
        char row[512];
        size_t n = Kolvo::kolvo_sprintf(row, sizeof(row), "\t");
        for (int i = off; i < count && i < off + 16; ++i)
        {
            n += Kolvo::kolvo_sprintf(row + n, sizeof(row) - n, " %*d", width, static_cast<int>(values[i]));
        }
        n += RowEnd(row + n, sizeof(row) - n);
        Emit(row, n);
    }
    return 0;
}

int kolvo_stack(int level, const char* function, const char* file, int line)
{
    if (NeedsCheck())
    {
        _kolvo_trace_check();
    }
    if (kolvo_trace_mode < level)
    {
        return kolvo_trace_mode;
    }
    TraceTool(level, function, file, line, "<stack trace>");
    void* frames[128];
    const int n = backtrace(frames, 128);
    // The array and its strings are one allocation, released by the single free() below. On
    // failure it is null and only the heading is written.
    char** const symbols = backtrace_symbols(frames, n);
    for (int i = 0; (symbols != nullptr) && (i < n); ++i)
    {
        char row[512];
        // One byte is held back, so the newline still fits after a name cut to 510 characters.
        size_t length = Kolvo::kolvo_sprintf(row, sizeof(row) - 1, "%s", symbols[i]);
        row[length++] = '\n';
        Emit(row, length);
    }
    free(symbols);
    return 0;
}

// The text is copied, cut to 127 characters; null or an empty name takes the name off later lines.
void _kolvo_trace_name(const char* name)
{
    Kolvo::kolvo_sprintf(s_traceName, sizeof(s_traceName), "%s", name ? name : "");
}

// Writes the same rows as kolvo_tdump(), but whatever the trace mode, with no heading or thread
// tag, and through the stream's own buffer.
void hexdumpf(FILE* stream, const unsigned char* data, int length)
{
    FILE* out = stream ? stream : stderr;
    for (int off = 0; off < length; off += 32)
    {
        char row[256];
        size_t n = DumpRow(row, sizeof(row), data + off, std::min(32, length - off));
        row[n++] = '\n';
        fwrite(row, 1, n, out);
    }
}

// A leading colon in the format puts the program's name in front, and a trailing one adds the text
// of errno: ": cannot open %s:" prints the name, the message and the reason.
void die(const char* format, ...)
{
    int savedErrno = errno;
    if (format[0] == ':')
    {
        fprintf(stderr, "%s", program_invocation_short_name);
    }
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    size_t len = strlen(format);
    if (len > 0 && format[len - 1] == ':')
    {
        fprintf(stderr, " %s", errname(savedErrno));
    }
    fprintf(stderr, "\n");
    // _exit() need not flush streams and runs no exit handlers, so standard error is flushed by
    // hand first.
    fflush(stderr);
    _exit(1);
}

} // extern "C"

void kolvo_abort(const char* file, int line, const std::string& reason)
{
    fprintf(stderr, "kolvo_abort() called from %s:%d for reason: %s", file, line, reason.c_str());
    fflush(nullptr);
    abort();
}
