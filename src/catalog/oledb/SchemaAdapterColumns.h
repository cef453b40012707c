// What the schema adapters share: the columns that replace a catalog
// result's columns, the holders that receive the catalog result's values,
// and the reading of those values.
#ifndef KOLVO_CATALOG_SCHEMAADAPTERCOLUMNS_H
#define KOLVO_CATALOG_SCHEMAADAPTERCOLUMNS_H

#include "support/AutoPtr.h"

#include <cstddef>

namespace Kolvo
{
namespace Support
{
    class SqlData;
}

namespace DSI
{
    class ColumnsMetadataAdapter;
    class IColumns;
    class IResult;

    // A column of an OLE DB type in place of the catalog result's column.
    struct ReplacementColumn
    {
        unsigned short m_column;
        const wchar_t* m_name;
        short m_sqlType;
        bool m_isUnsigned;
        int m_nullable; // 0 no nulls, 1 nullable
    };

    // Builds each replacement (read-only, not searchable, named, the
    // default collation) and maps it, in order.
    void MapReplacementColumns(ColumnsMetadataAdapter& io_columns, const ReplacementColumn* in_replacements, size_t in_count);

    // A holder for the values of one of the result's columns.
    Support::AutoPtr<Support::SqlData> CreateColumnHolder(IColumns& in_columns, unsigned short in_column);

    // Clears the holder's null flag and reads the whole value into it;
    // false when the value is NULL.
    bool RetrieveWholeValue(IResult& in_result, unsigned short in_column, Support::SqlData& io_data);

    // The 16-bit value at the start of the holder.
    short ReadInt16(Support::SqlData& in_data);

    // A fixed-size value written whole into the output, not NULL.
    void WriteFixedValue(Support::SqlData& io_data, const void* in_value, size_t in_size);

    // 1 when the holder's text is "YES" (case matters), else 0. A value that
    // is no text (a BIT) is 1 when not zero.
    unsigned char IsYes(Support::SqlData& in_data);

    // The OLE DB type code of the SQL type in the type holder, signed when
    // the unsigned holder is NULL or 0.
    unsigned short DBTypeOf(Support::SqlData& in_typeData, Support::SqlData& in_unsignedData, bool in_isUnsignedNull);
}
}

#endif
