// How a descriptor field's number travels through an untyped pointer: read
// from the value a set call points to, and written to the application's
// buffer with its size.
#ifndef KOLVO_ODBC_DESCRIPTORFIELDVALUE_H
#define KOLVO_ODBC_DESCRIPTORFIELDVALUE_H

#include <cstring>

namespace Kolvo
{
namespace ODBC
{
    class DescriptorFieldValue
    {
    public:
        DescriptorFieldValue() = delete;

        // The buffer need not be aligned for T.
        template <typename T>
        static T Read(const void* in_value)
        {
            T number;
            memcpy(&number, in_value, sizeof(T));
            return number;
        }

        // The number when out_value is given, its size when out_length is.
        template <typename T>
        static void Write(T in_number, void* out_value, int* out_length)
        {
            if (out_value != nullptr)
            {
                memcpy(out_value, &in_number, sizeof(T));
            }
            if (out_length != nullptr)
            {
                *out_length = static_cast<int>(sizeof(T));
            }
        }
    };
}
}

#endif
