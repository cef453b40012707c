// The holder of a character or binary value in a buffer that somebody else
// owns and attaches; it never allocates, copies or frees, and is valid only
// as long as the attached memory lives.
#ifndef KOLVO_TYPEDDATA_SQLVARLENGTHATTACHEDTYPE_H
#define KOLVO_TYPEDDATA_SQLVARLENGTHATTACHEDTYPE_H

#include "typeddata/SqlData.h"

namespace Kolvo
{
namespace Support
{
    class SqlVarLengthAttachedType : public SqlData
    {
    public:
        // No buffer, length 0.
        explicit SqlVarLengthAttachedType(SqlTypeMetadata* in_metadata);
        ~SqlVarLengthAttachedType() override;

        // The attached pointer; null before the first AttachBuffer.
        void* GetBuffer() override;

        // Refused for every length: the holder cannot make room.
        void SetLength(unsigned int in_length) override;

        // Points at the buffer and takes in_length as the value's length, as
        // given; attaching again replaces the pointer.
        void AttachBuffer(unsigned char* in_buffer, unsigned int in_length) override;

    private:
        unsigned char* m_buffer;
    };
}
}

#endif
