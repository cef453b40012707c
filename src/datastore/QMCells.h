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
}
}

#endif
