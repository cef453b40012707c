// How a descriptor field's value travels: the numbers are compared, and
// SQLSetDescField reads its value argument by them.
#ifndef KOLVO_ODBC_DESCFIELDTYPE_H
#define KOLVO_ODBC_DESCFIELDTYPE_H

namespace Kolvo
{
namespace ODBC
{
    enum DescFieldType
    {
        DESC_FIELD_POINTER = 0,
        DESC_FIELD_STRING = 1,
        DESC_FIELD_INT16 = 2,
        DESC_FIELD_UINT16 = 3,
        DESC_FIELD_INT32 = 4,
        DESC_FIELD_UINT32 = 5,
        DESC_FIELD_INT64 = 6,
        DESC_FIELD_UINT64 = 7
    };
}
}

#endif
