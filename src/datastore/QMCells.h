// Writing values into the holders that the data store's results and catalog
// sources are given. A holder is never written past its end: a fixed-size
// value goes only into a holder of its width, character data only into a
// character holder, and a mismatch raises "Recievefailed" (40003).
#ifndef KOLVO_QUILLMARSH_QMCELLS_H
#define KOLVO_QUILLMARSH_QMCELLS_H

#include <cstdint>
#include <cstring>

namespace Kolvo
{
namespace Support
{
    class SqlData;
}

namespace Quillmarsh
{
    // The buffer of a holder of exactly in_size bytes.
    void* QMFixedBuffer(Support::SqlData* io_data, unsigned int in_size);

    template <typename T>
    void QMWriteFixed(Support::SqlData* io_data, const T& in_value)
    {
        std::memcpy(QMFixedBuffer(io_data, sizeof(T)), &in_value, sizeof(T));
    }

    // A whole number into a holder of an integer type, at the holder's width.
    void QMWriteInteger(Support::SqlData* io_data, int64_t in_value);

    // Raises unless the holder is of a character type (narrow or wide).
    void QMCheckCharacterHolder(Support::SqlData* io_data);

    // "Recievefailed" (40003, component 101).
    [[noreturn]] void QMThrowReceiveFailed();

    // Whether a SMALLINT cell (32 bits on the wire) holds a value of the type.
    inline bool QMFitsSmallint(int32_t in_value)
    {
        return (in_value >= INT16_MIN) && (in_value <= INT16_MAX);
    }

    // "SmallintOutOfRange" (HY000, component 101) naming the value: a server
    // that breaks its own type gets an error for the cell, not a wrapped value.
    [[noreturn]] void QMThrowSmallintOutOfRange(int32_t in_value);

    // A SMALLINT cell's value; one outside the type's range raises.
    inline int16_t QMSmallint(int32_t in_value)
    {
        if (!QMFitsSmallint(in_value))
        {
            QMThrowSmallintOutOfRange(in_value);
        }
        return static_cast<int16_t>(in_value);
    }
}
}

#endif
