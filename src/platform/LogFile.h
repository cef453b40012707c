// A log's file, to which every line goes in one write: formatted in memory
// first, once, then handed over on a descriptor opened for appending. No
// part of a line waits in a buffer of the C library, which exit() flushes
// whatever thread is in the middle of a line there, and the lines of other
// threads and processes appending to the file never split it. A long line
// whose write the end of the process stops may be cut there.
//
// A line is no cancellation point, and its write never raises a signal (see
// LogWrite). A log whose reader has gone (a FIFO or a pipe), whose file has
// reached the process's size limit, or whose descriptor is closed stops: its
// later lines are dropped. Standard error is written under the lock that
// every log writing there shares.
#ifndef KOLVO_PLATFORM_LOGFILE_H
#define KOLVO_PLATFORM_LOGFILE_H

#include "support/LogWrite.h"
#include "support/kolvo_wstring.h"

#include <csetjmp>
#include <cstdarg>
#include <obstack.h>
#include <string>

namespace Kolvo
{
namespace Support
{
    class LogFile
    {
    public:
        // Standard error, which this object never closes.
        LogFile();
        // The name, converted in the application encoding, opened for
        // appending: created when missing, emptied first when in_empty. A
        // failure, a FIFO that no process reads among them, raises
        // "CannotOpenFile" with the name and the error number.
        LogFile(const kolvo_wstring& in_name, bool in_empty);
        ~LogFile();

        // The same without raising: null, with the error number, when the
        // name does not open.
        static LogFile* Open(const kolvo_wstring& in_name, bool in_empty, int& out_error);

        LogFile(const LogFile&) = delete;
        LogFile& operator=(const LogFile&) = delete;

        // Formats the text, whose format carries the line feed, and writes it
        // at once; the arguments are used up. A text the format cannot make
        // is not written; a memory failure while it is formatted raises
        // std::bad_alloc and leaves nothing of the line behind. One thread at
        // a time (the owner's lock): the lines are formatted in the object's
        // room, made at the first line, which keeps no more than KEPT_ROOM
        // from one line to the next.
        void Write(const char* in_format, va_list in_arguments);

        // Whether the name, in the application encoding, opens for appending
        // as a log file does (created when missing).
        static bool CanOpen(const std::string& in_name);

        // The size the file system reports for the name, or -1 (always for
        // standard error).
        long long GetSize() const;

        // The most room kept from one line to the next.
        static constexpr size_t KEPT_ROOM = 16 * 1024;

    private:
        // The name's bytes, open on the descriptor.
        LogFile(std::string&& in_name, int in_descriptor);

        // The descriptor of the name's bytes, or -1 with errno.
        static int OpenNamed(const kolvo_wstring& in_name, bool in_empty, std::string& out_name);

        // The obstack's allocation: a chunk refused jumps back to Write.
        static void* TakeChunk(void* in_log, long in_size);
        static void GiveChunk(void* in_log, void* in_chunk);
        void WriteToStandardError(const char* in_text, size_t in_length);

        std::string m_name;
        int m_descriptor;
        bool m_ownsDescriptor;
        // The signals a failed write may raise.
        LogWrite::Signals m_signals;
        // Nothing more is written (LogWrite::STOPPED).
        bool m_stopped;
        // Whether m_lines is set up; it is freed while no line needs it.
        bool m_begun;
        obstack m_lines;
        // Where Write goes on when a chunk is refused.
        sigjmp_buf m_refused;
    };
}
}

#endif
