// The application's length and indicator buffers as the fetch and output
// parameter paths reach them: a bound pointer plus a row's offset, which an
// application's row size or bind offset may leave unaligned, so every read
// and write goes through a byte copy.
#ifndef KOLVO_ODBC_LENGTHPOINTER_H
#define KOLVO_ODBC_LENGTHPOINTER_H

#include <sql.h>

#include <cstdint>
#include <cstring>

namespace Kolvo
{
namespace ODBC
{
    class LengthPointer
    {
    public:
        LengthPointer() = delete;

        // The pointer moved by a byte offset; a null pointer stays null.
        static SQLLEN* Offset(SQLLEN* in_pointer, uint64_t in_offset)
        {
            return (in_pointer == nullptr)
                ? nullptr
                : reinterpret_cast<SQLLEN*>(reinterpret_cast<unsigned char*>(in_pointer) + in_offset);
        }

        // Nothing for a null pointer.
        static void Write(SQLLEN* out_pointer, SQLLEN in_value)
        {
            if (out_pointer != nullptr)
            {
                memcpy(out_pointer, &in_value, sizeof(in_value));
            }
        }

        static SQLLEN Read(const SQLLEN* in_pointer)
        {
            SQLLEN value = 0;
            memcpy(&value, in_pointer, sizeof(value));
            return value;
        }
    };
}
}

#endif
