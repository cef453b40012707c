/*
 * Renders the process and thread identifiers as text, asking the system at every call, so a forked
 * child reports its own process id.
 */
#include "datastore/QMLog.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>

namespace Kolvo
{
namespace Quillmarsh
{
    std::string QMProcessIdText()
    {
        return std::to_string(static_cast<long long>(getpid()));
    }

    std::string QMThreadIdText()
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%p", reinterpret_cast<void*>(pthread_self()));
        return text;
    }
}
}
