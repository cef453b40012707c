// The holder of a character or binary value in a buffer of its own, which
// grows when a longer value is announced with SetLength. Data stores fill
// it when they retrieve a cell.
#ifndef KOLVO_TYPEDDATA_SQLVARLENGTHOWNEDTYPE_H
#define KOLVO_TYPEDDATA_SQLVARLENGTHOWNEDTYPE_H

#include "support/AutoArrayPtr.h"
#include "typeddata/SqlData.h"

namespace Kolvo
{
namespace Support
{
    class SqlVarLengthOwnedType : public SqlData
    {
    public:
        // A buffer of the description's length (its low 32 bits), at most 256
        // bytes; a zero length still gives a buffer.
        explicit SqlVarLengthOwnedType(SqlTypeMetadata* in_metadata);
        ~SqlVarLengthOwnedType() override;

        void* GetBuffer() override;

        // Records the length, first making room for it when the buffer is
        // smaller: doubling up to 65,535 bytes, exactly the length beyond.
        // A new buffer does not keep the old bytes: announce the length,
        // then write the whole value.
        void SetLength(unsigned int in_length) override;

        // Refused: the holder keeps its own buffer.
        void AttachBuffer(unsigned char* in_buffer, unsigned int in_length) override;

        // Takes over the array and its count as buffer and capacity; the length
        // becomes in_length, at most the capacity. in_buffer is left empty.
        void SetBuffer(AutoArrayPtr<unsigned char> in_buffer, unsigned int in_length);

        // Hands out the buffer and its capacity; the holder is left without
        // buffer, capacity 0 and length 0 until the next SetLength.
        AutoArrayPtr<unsigned char> TakeBuffer();

        unsigned long long GetCapacity() const
        {
            return m_buffer.GetLength();
        }

    private:
        AutoArrayPtr<unsigned char> m_buffer;
    };
}
}

#endif
