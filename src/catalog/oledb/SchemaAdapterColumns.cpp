/*
 * Stateless helpers that build the columns shown in place of a catalog result's own and carry cell
 * values through typed holders. A holder made by CreateColumnHolder is filled by
 * RetrieveWholeValue and then read by ReadInt16, IsYes or DBTypeOf, while WriteFixedValue puts a
 * converted value into an output cell. The factories and the type utilities are process-wide
 * singletons, so nothing is kept here between calls.
 */
#include "catalog/oledb/SchemaAdapterColumns.h"

#include "catalog/oledb/ColumnsMetadataAdapter.h"
#include "dsi/columns/DSIColumnMetadata.h"
#include "dsi/columns/DSIResultSetColumn.h"
#include "dsi/interfaces/IColumn.h"
#include "dsi/interfaces/IColumns.h"
#include "dsi/interfaces/IResult.h"
#include "support/kolvo_wstring.h"
#include "typeddata/ProcessSingleton.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <cstring>

namespace Kolvo
{
namespace DSI
{
    using Support::AutoPtr;
    using Support::kolvo_wstring;

    void MapReplacementColumns(ColumnsMetadataAdapter& io_columns, const ReplacementColumn* in_replacements, size_t in_count)
    {
        Support::SqlTypeMetadataFactory& factory = Support::ProcessSingleton<Support::SqlTypeMetadataFactory>();
        for (size_t i = 0; i < in_count; ++i)
        {
            const ReplacementColumn& replacement = in_replacements[i];
            AutoPtr<Support::SqlTypeMetadata> metadata =
                factory.CreateNewSqlTypeMetadata(replacement.m_sqlType, replacement.m_isUnsigned, Support::TDW_BUFFER_OWNED);
            AutoPtr<DSIColumnMetadata> columnMetadata(new DSIColumnMetadata(Support::SharedPtr<ICollation>()));
            columnMetadata->Label = kolvo_wstring(replacement.m_name);
            columnMetadata->Name = columnMetadata->Label;
            columnMetadata->Nullable = replacement.m_nullable;
            columnMetadata->Searchable = 0;
            columnMetadata->Updatable = 0;
            columnMetadata->AutoUnique = false;
            columnMetadata->CaseSensitive = false;
            columnMetadata->Unnamed = false;
            // Both metadata objects stay in AutoPtrs until this point, so an exception while they
            // are filled in frees them; Detach then hands them to the new column.
            io_columns.AddMappedColumn(
                replacement.m_column, AutoPtr<IColumn>(new DSIResultSetColumn(metadata.Detach(), columnMetadata.Detach())));
        }
    }

    AutoPtr<Support::SqlData> CreateColumnHolder(IColumns& in_columns, unsigned short in_column)
    {
        // The holder is built from the result column's own metadata, so its type matches what the
        // result delivers for that column.
        return Support::ProcessSingleton<Support::SqlDataFactory>().CreateNewSqlData(in_columns.GetColumn(in_column)->GetMetadata());
    }

    bool RetrieveWholeValue(IResult& in_result, unsigned short in_column, Support::SqlData& io_data)
    {
        // A holder is used again for row after row, and a NULL left from the previous row would
        // otherwise make a present value look missing.
        io_data.SetNull(false);
        in_result.RetrieveData(in_column, &io_data, 0, -1);
        // The answer comes from the null flag, not from what RetrieveData returns.
        return !io_data.IsNull();
    }

    short ReadInt16(Support::SqlData& in_data)
    {
        short value = 0;
        // Copying the bytes avoids any demand on the buffer's alignment. The null flag is not
        // checked, so callers test for NULL first.
        memcpy(&value, in_data.GetBuffer(), sizeof(value));
        return value;
    }

    void WriteFixedValue(Support::SqlData& io_data, const void* in_value, size_t in_size)
    {
        io_data.SetNull(false);
        // The length is set before the buffer is asked for, so the pointer is taken after any
        // change SetLength makes.
        io_data.SetLength(static_cast<unsigned int>(in_size));
        memcpy(io_data.GetBuffer(), in_value, in_size);
    }

    unsigned char IsYes(Support::SqlData& in_data)
    {
        Support::SqlTypeMetadata* metadata = in_data.GetMetadata();
        if (!metadata->IsCharacterType() && !metadata->IsWideCharacterType())
        {
            // Only the first byte counts here, and a value of length 0 is a no.
            return ((in_data.GetLength() > 0) && (static_cast<const unsigned char*>(in_data.GetBuffer())[0] != 0)) ? 1 : 0;
        }
        if (in_data.GetLength() == 0)
        {
            return 0;
        }
        const kolvo_wstring text(
            static_cast<const unsigned char*>(in_data.GetBuffer()), static_cast<int>(in_data.GetLength()), metadata->GetEncoding());
        // The whole text must match: "YES" gives 1, while "Yes" and "YES " give 0.
        return (text == kolvo_wstring(L"YES")) ? 1 : 0;
    }

    unsigned short DBTypeOf(Support::SqlData& in_typeData, Support::SqlData& in_unsignedData, bool in_isUnsignedNull)
    {
        // The null test comes first, so the holder of a NULL is not read. A stored 1 gives
        // isSigned false, a stored 0 gives true.
        const bool isSigned = in_isUnsignedNull || (ReadInt16(in_unsignedData) == 0);
        return Support::ProcessSingleton<Support::SqlDataTypeUtilities>().GetDBTYPEForSQLType(ReadInt16(in_typeData), isSigned);
    }
}
}
