// The header record of a descriptor. It knows nothing of its descriptor's
// kind: the descriptor checks first that the field is one of its header
// fields. The descriptors also read and write the fields directly.
#ifndef KOLVO_ODBC_DESCRIPTORHEADER_H
#define KOLVO_ODBC_DESCRIPTORHEADER_H

#include <sql.h>

#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    class DescriptorHeader
    {
    public:
        // Allocation type SQL_DESC_ALLOC_AUTO, count 0, array size 1, bind
        // by column, no pointers.
        DescriptorHeader();

        // Array size and bind type read the 64-bit number value points to,
        // the count the 16-bit one; the three pointer fields store value
        // itself. The allocation type raises "CannotSetDescAllocType",
        // another field "InvalidDescFieldIdent" (both HY000).
        void SetField(short in_field, void* in_value);

        // Writes the field when out_value is given and its size when
        // out_length is; another field raises "InvalidDescFieldIdent" (HY000).
        void GetField(short in_field, void* out_value, int* out_length) const;

        int16_t m_allocType;
        SQLUSMALLINT* m_arrayStatusPtr;
        int16_t m_count;
        uint64_t m_arraySize;
        SQLLEN* m_bindOffsetPtr;
        uint64_t m_bindType;
        SQLULEN* m_rowsProcessedPtr;
    };
}
}

#endif
