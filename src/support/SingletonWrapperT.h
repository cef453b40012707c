// Holder of the one process-wide instance of a class. The shared-singleton
// manager installs and deletes the instances; everything else only reads the
// pointer, which is null while nothing is installed.
#ifndef KOLVO_SUPPORT_SINGLETONWRAPPERT_H
#define KOLVO_SUPPORT_SINGLETONWRAPPERT_H

namespace Kolvo
{
namespace Support
{
    template <typename T>
    class SingletonWrapperT
    {
    public:
        SingletonWrapperT() = delete;

        // Constant-initialised to null, so it is valid before any static
        // initialiser runs.
        static T* s_instance;
    };

    template <typename T>
    T* SingletonWrapperT<T>::s_instance = nullptr;
}
}

#endif
