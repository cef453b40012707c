// The object a type-system class asks when it was given none: the installed
// process singleton, or, before start-up installs one (and in tests), a
// built-in default instance, so that no caller goes through a null pointer.
// Only for classes whose default instance answers like the installed one.
#ifndef KOLVO_TYPEDDATA_PROCESSSINGLETON_H
#define KOLVO_TYPEDDATA_PROCESSSINGLETON_H

#include "support/ProcessLocal.h"
#include "support/SingletonWrapperT.h"

namespace Kolvo
{
namespace Support
{
    template <typename T>
    T& ProcessSingleton(T* in_given = nullptr)
    {
        if (in_given != nullptr)
        {
            return *in_given;
        }
        if (T* installed = SingletonWrapperT<T>::s_instance)
        {
            return *installed;
        }
        // Handed out for change: one per process.
        static ProcessLocal<T> s_builtIn;
        return s_builtIn.Get();
    }
}
}

#endif
