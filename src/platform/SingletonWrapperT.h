// The holder of one process-wide instance of a type: a plain pointer, null
// until the start-up of the process singletons installs an object, which the
// same start-up deletes at tear-down. Readers take the pointer as it is and
// may find it null.
#ifndef KOLVO_PLATFORM_SINGLETONWRAPPERT_H
#define KOLVO_PLATFORM_SINGLETONWRAPPERT_H

namespace Kolvo
{
namespace Support
{
    template <typename T>
    class SingletonWrapperT
    {
    public:
        // Constant-initialised, so it is null before any static initialiser runs.
        static inline T* s_instance = nullptr;
    };
}
}

#endif
