/*
 * Stores the header fields of a descriptor and moves them through untyped pointers, choosing the
 * member by field identifier. Setting copies a number out of the caller's memory or keeps the
 * pointer argument itself; reading hands the member to DescriptorFieldValue, which writes the
 * value and its size. No range is checked and no lock is taken here, and setting the count changes
 * the number alone without touching any record.
 */
#include "odbc/descriptor/DescriptorHeader.h"

#include "odbc/descriptor/DescriptorFieldValue.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/Trace.h"

#include <sqlext.h>

#include <cstring>

KOLVO_TRACE_FILE("odbc/descriptor/DescriptorHeader");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    typedef DescriptorFieldValue Field;

    DescriptorHeader::DescriptorHeader() :
        m_allocType(SQL_DESC_ALLOC_AUTO),
        m_arrayStatusPtr(nullptr),
        m_count(0),
        m_arraySize(1),
        m_bindOffsetPtr(nullptr),
        m_bindType(SQL_BIND_BY_COLUMN),
        m_rowsProcessedPtr(nullptr)
    {
    }

    void DescriptorHeader::SetField(short in_field, void* in_value)
    {
        switch (in_field)
        {
            case SQL_DESC_ARRAY_SIZE:
                // The member's width decides how much is read: eight bytes here and for the bind
                // type, two for the count. in_value must point to at least that many bytes and
                // must not be null, but it needs no alignment.
                memcpy(&m_arraySize, in_value, sizeof(m_arraySize));
                return;
            case SQL_DESC_BIND_TYPE:
                memcpy(&m_bindType, in_value, sizeof(m_bindType));
                return;
            case SQL_DESC_COUNT:
                memcpy(&m_count, in_value, sizeof(m_count));
                return;
            case SQL_DESC_ARRAY_STATUS_PTR:
                // Only the address is kept, so null simply clears the field, and the memory stays
                // the caller's.
                m_arrayStatusPtr = static_cast<SQLUSMALLINT*>(in_value);
                return;
            case SQL_DESC_BIND_OFFSET_PTR:
                m_bindOffsetPtr = static_cast<SQLLEN*>(in_value);
                return;
            case SQL_DESC_ROWS_PROCESSED_PTR:
                m_rowsProcessedPtr = static_cast<SQLULEN*>(in_value);
                return;
            case SQL_DESC_ALLOC_TYPE:
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"CannotSetDescAllocType")));
            default:
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidDescFieldIdent")));
        }
    }

    // The reported size follows from the member's type, for example 2 for the count and 8 for the
    // array size. A pointer field yields the stored address, not what it points to.
    void DescriptorHeader::GetField(short in_field, void* out_value, int* out_length) const
    {
        switch (in_field)
        {
            case SQL_DESC_ARRAY_SIZE:
                Field::Write(m_arraySize, out_value, out_length);
                return;
            case SQL_DESC_BIND_TYPE:
                Field::Write(m_bindType, out_value, out_length);
                return;
            case SQL_DESC_COUNT:
                Field::Write(m_count, out_value, out_length);
                return;
            case SQL_DESC_ALLOC_TYPE:
                Field::Write(m_allocType, out_value, out_length);
                return;
            case SQL_DESC_ARRAY_STATUS_PTR:
                Field::Write(m_arrayStatusPtr, out_value, out_length);
                return;
            case SQL_DESC_BIND_OFFSET_PTR:
                Field::Write(m_bindOffsetPtr, out_value, out_length);
                return;
            case SQL_DESC_ROWS_PROCESSED_PTR:
                Field::Write(m_rowsProcessedPtr, out_value, out_length);
                return;
            default:
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidDescFieldIdent")));
        }
    }
}
}
