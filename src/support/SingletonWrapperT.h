// Holder of the one process-wide instance of a class. The shared-singleton
// manager installs and deletes the instances; everything else only reads the
// pointer, which is null while nothing is installed. Each process has its
// own: a forked child finds none until its own start-up installs one.
#ifndef KOLVO_SUPPORT_SINGLETONWRAPPERT_H
#define KOLVO_SUPPORT_SINGLETONWRAPPERT_H

#include "support/ProcessLocal.h"

namespace Kolvo
{
namespace Support
{
    template <typename T>
    class SingletonWrapperT
    {
    public:
        SingletonWrapperT() = delete;

        // Constant-initialised, so it is valid before any static initialiser
        // runs.
        static ProcessPointer<T> s_instance;
    };

    template <typename T>
    ProcessPointer<T> SingletonWrapperT<T>::s_instance;
}
}

#endif
