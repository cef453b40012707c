// The "enum" tool unit: names of error numbers, signals, resolver errors and
// the socket tools' options.
#include "support/tools/tools.h"

#include <cerrno>
#include <cstdlib>

namespace
{
    // Indexed by the Linux error number; names of numbers this list lacks
    // print as "Eunknown".
    struct ErrName
    {
        // Numbers become printable names by direct indexing. The pairs in s_errNames are spread by
        // ErrTable over an array indexed by error number, at compile time, and errname looks a
        // number up there. The tables of signals, resolver errors and socket options are plain
        // arrays in which an entry's position is its meaning.
        int number;
        const char* name;
    };

// The # operator takes the argument as written, before macro expansion, so EPERM gives the pair 1
// and "EPERM". Passing the name through another macro first would turn it into its number.
#define KOLVO_ERR(e) { e, #e }
    constexpr ErrName s_errNames[] = {
        KOLVO_ERR(EPERM), KOLVO_ERR(ENOENT), KOLVO_ERR(ESRCH), KOLVO_ERR(EINTR), KOLVO_ERR(EIO),
        KOLVO_ERR(ENXIO), KOLVO_ERR(E2BIG), KOLVO_ERR(ENOEXEC), KOLVO_ERR(EBADF), KOLVO_ERR(ECHILD),
        KOLVO_ERR(EDEADLK), KOLVO_ERR(ENOMEM), KOLVO_ERR(EACCES), KOLVO_ERR(EFAULT), KOLVO_ERR(ENOTBLK),
        KOLVO_ERR(EBUSY), KOLVO_ERR(EEXIST), KOLVO_ERR(EXDEV), KOLVO_ERR(ENODEV), KOLVO_ERR(ENOTDIR),
        KOLVO_ERR(EISDIR), KOLVO_ERR(EINVAL), KOLVO_ERR(ENFILE), KOLVO_ERR(EMFILE), KOLVO_ERR(ENOTTY),
        KOLVO_ERR(ETXTBSY), KOLVO_ERR(EFBIG), KOLVO_ERR(ENOSPC), KOLVO_ERR(ESPIPE), KOLVO_ERR(EROFS),
        KOLVO_ERR(EMLINK), KOLVO_ERR(EPIPE), KOLVO_ERR(EDOM), KOLVO_ERR(ERANGE), KOLVO_ERR(EAGAIN),
        KOLVO_ERR(EINPROGRESS), KOLVO_ERR(EALREADY), KOLVO_ERR(ENOTSOCK), KOLVO_ERR(EDESTADDRREQ),
        KOLVO_ERR(EMSGSIZE), KOLVO_ERR(EPROTOTYPE), KOLVO_ERR(ENOPROTOOPT), KOLVO_ERR(EPROTONOSUPPORT),
        KOLVO_ERR(ESOCKTNOSUPPORT), KOLVO_ERR(EOPNOTSUPP), KOLVO_ERR(EPFNOSUPPORT), KOLVO_ERR(EAFNOSUPPORT),
        KOLVO_ERR(EADDRINUSE), KOLVO_ERR(EADDRNOTAVAIL), KOLVO_ERR(ENETDOWN), KOLVO_ERR(ENETUNREACH),
        KOLVO_ERR(ENETRESET), KOLVO_ERR(ECONNABORTED), KOLVO_ERR(ECONNRESET), KOLVO_ERR(ENOBUFS),
        KOLVO_ERR(EISCONN), KOLVO_ERR(ENOTCONN), KOLVO_ERR(ESHUTDOWN), KOLVO_ERR(ETOOMANYREFS),
        KOLVO_ERR(ETIMEDOUT), KOLVO_ERR(ECONNREFUSED), KOLVO_ERR(ELOOP), KOLVO_ERR(ENAMETOOLONG),
        KOLVO_ERR(EHOSTDOWN), KOLVO_ERR(EHOSTUNREACH), KOLVO_ERR(ENOTEMPTY), KOLVO_ERR(EUSERS),
        KOLVO_ERR(EDQUOT), KOLVO_ERR(ESTALE), KOLVO_ERR(EREMOTE), KOLVO_ERR(ENOLCK), KOLVO_ERR(ENOSYS),
        KOLVO_ERR(EIDRM), KOLVO_ERR(ENOMSG), KOLVO_ERR(EOVERFLOW), KOLVO_ERR(ECANCELED), KOLVO_ERR(EILSEQ),
        KOLVO_ERR(EBADMSG), KOLVO_ERR(EMULTIHOP), KOLVO_ERR(ENOLINK), KOLVO_ERR(EPROTO),
    };
#undef KOLVO_ERR

    // The array has slots 0 to 134. A listed number above that would index outside it during
    // constant evaluation and stop the compilation, so raise this together with the list.
    const int MAX_ERRNO = 134;

    struct ErrTable
    {
        const char* names[MAX_ERRNO + 1] = {};
        constexpr ErrTable()
        {
            // Number 0 prints as empty text. Slots that no pair fills stay null, which is what
            // errname tests for.
            names[0] = "";
            for (const ErrName& e : s_errNames)
            {
                names[e.number] = e.name;
            }
        }
    };
}

extern "C" {

// Position n names Linux signal n, such as 9 for SIGKILL, so an entry cannot be added or dropped
// in the middle.
const char* const signame[] = {
    "", "SIGHUP", "SIGINT", "SIGQUIT", "SIGILL", "SIGTRAP", "SIGABRT", "SIGBUS", "SIGFPE",
    "SIGKILL", "SIGUSR1", "SIGSEGV", "SIGUSR2", "SIGPIPE", "SIGALRM", "SIGTERM", "SIGSTKFLT",
    "SIGCHLD", "SIGCONT", "SIGSTOP", "SIGTSTP", "SIGTTIN", "SIGTTOU", "SIGURG", "SIGXCPU",
    "SIGXFSZ", "SIGVTALRM", "SIGPROF", "SIGWINCH", "SIGIO", "SIGPWR", "SIGSYS", "SIGUNUSED", nullptr
};

// Indexed by the negated glibc resolver code: -2 is EAI_NONAME. No null pointer ends this array,
// so a reader has to stay within its 12 entries.
const char* const eainame[] = {
    "", "EAI_BADFLAGS", "EAI_NONAME", "EAI_AGAIN", "EAI_FAIL", "EAI_NODATA", "EAI_FAMILY",
    "EAI_SOCKTYPE", "EAI_SERVICE", "EAI_ADDRFAMILY", "EAI_MEMORY", "EAI_SYSTEM"
};

const char* const sock_optname[] = {
    "KEEPALIVE", "NODELAY", "CORK", "NOWAIT", "EXCLOSE", "RCVSIZE", "SNDSIZE",
    "ERRNO", "LINGER", "QUACK", "REUSEADDR", nullptr
};

const char* errname(int number)
{
    static constexpr ErrTable table;
    // The sign is dropped, so -2 and 2 both give ENOENT. Widening to long first lets the smallest
    // int be negated where long has 64 bits.
    long n = std::labs(static_cast<long>(number));
    if (n >= 10000)
    {
        n -= 10000; // socket error numbers of that numbering map onto the plain ones
    }
    if (n > MAX_ERRNO || table.names[n] == nullptr)
    {
        return "Eunknown";
    }
    return table.names[n];
}

} // extern "C"
