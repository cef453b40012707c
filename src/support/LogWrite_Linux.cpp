#include "support/LogWrite.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The mask of the status text's "SigPnd:" line, fed a byte at a time
        // (the text may be longer than any buffer on the stack).
        class OwnPendingLine
        {
        public:
            // False once the mask has ended.
            bool Take(char in_byte)
            {
                if (m_inMask)
                {
                    const int digit = HexDigit(in_byte);
                    if (digit >= 0)
                    {
                        // Its low 64 bits: some systems have more signals.
                        m_mask = (m_mask << 4) | static_cast<uint64_t>(digit);
                        m_digits = true;
                        return true;
                    }
                    return !m_digits && ((in_byte == ' ') || (in_byte == '\t'));
                }
                if (in_byte == '\n')
                {
                    m_matched = 0;
                }
                else if ((m_matched < KEY_LENGTH) && (in_byte == KEY[m_matched]))
                {
                    m_inMask = (++m_matched == KEY_LENGTH);
                }
                else
                {
                    m_matched = KEY_LENGTH + 1;
                }
                return true;
            }

            bool Found() const
            {
                return m_digits;
            }

            bool Has(int in_signal) const
            {
                return ((m_mask >> (in_signal - 1)) & 1) != 0;
            }

        private:
            static constexpr char KEY[] = "SigPnd:";
            static constexpr size_t KEY_LENGTH = sizeof(KEY) - 1;

            static int HexDigit(char in_byte)
            {
                if ((in_byte >= '0') && (in_byte <= '9'))
                {
                    return in_byte - '0';
                }
                if ((in_byte >= 'a') && (in_byte <= 'f'))
                {
                    return in_byte - 'a' + 10;
                }
                return -1;
            }

            // Of KEY, at the start of this line; past KEY_LENGTH on another line.
            size_t m_matched = 0;
            bool m_inMask = false;
            bool m_digits = false;
            uint64_t m_mask = 0;
        };
    }

    bool LogWrite::ThreadHoldsSigpipe()
    {
        // The thread's own pending set (the process's is ShdPnd). System
        // calls and the stack alone: this runs inside a log write, with
        // cancellation off.
        int descriptor;
        while (((descriptor = open("/proc/thread-self/status", O_RDONLY | O_CLOEXEC)) < 0) && (errno == EINTR))
        {
        }
        // Unknown without /proc (or before Linux 3.17): as if it held one,
        // so that the application's is never taken in place of the write's.
        if (descriptor < 0)
        {
            return true;
        }
        OwnPendingLine line;
        bool reading = true;
        bool failed = false;
        char buffer[256];
        while (reading)
        {
            const ssize_t count = read(descriptor, buffer, sizeof(buffer));
            if ((count < 0) && (errno == EINTR))
            {
                continue;
            }
            failed = (count < 0);
            reading = (count > 0);
            for (ssize_t index = 0; reading && (index < count); ++index)
            {
                reading = line.Take(buffer[index]);
            }
        }
        close(descriptor);
        return failed || !line.Found() || line.Has(SIGPIPE);
    }
}
}
