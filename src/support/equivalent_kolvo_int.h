// The integer type of the same width and signedness as a type, with casts
// that keep the bits. For a pointer, the signed form takes and gives a
// signed 64-bit integer and the unsigned form an unsigned one; the handle
// generator turns counter values into handles with the unsigned CastFrom.
#ifndef KOLVO_SUPPORT_EQUIVALENT_KOLVO_INT_H
#define KOLVO_SUPPORT_EQUIVALENT_KOLVO_INT_H

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Kolvo
{
namespace Support
{
    template <typename T, bool Signed = std::is_signed<T>::value>
    struct equivalent_kolvo_int
    {
        static_assert(std::is_integral<T>::value, "integers and pointers only");
        typedef typename std::conditional<Signed, typename std::make_signed<T>::type,
            typename std::make_unsigned<T>::type>::type type;

        static T CastFrom(type in_value) { return static_cast<T>(in_value); }
        static type CastTo(T in_value) { return static_cast<type>(in_value); }
    };

    template <typename T, bool Signed>
    struct equivalent_kolvo_int<T*, Signed>
    {
        static_assert(sizeof(T*) == 8, "pointers are 64 bits wide");
        typedef typename std::conditional<Signed, int64_t, uint64_t>::type type;

        static T* CastFrom(type in_value)
        {
            T* pointer;
            memcpy(&pointer, &in_value, sizeof(pointer));
            return pointer;
        }

        static type CastTo(T* in_value)
        {
            type value;
            memcpy(&value, &in_value, sizeof(value));
            return value;
        }
    };
}
}

#endif
