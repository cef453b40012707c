/*
 * Turns the constant column tables into column objects on the heap.
 * PopulateDSIOutputMetadataColumnList picks a builder by table id, and every builder ends in
 * BuildList, which chooses the column list and settles the naming flags. For each list entry
 * CreateDSIMetadataColumn looks up the tag's definition, resolves name and size and creates the
 * type and column descriptions. AutoPtr holds each piece until Detach passes it on, so the
 * caller's vector finally holds raw pointers that nothing here deletes.
 */
#include "catalog/columns/DSIOutputMetadataColumnFactory.h"

#include "catalog/columns/OutputColumnDefinitions.h"
#include "dsi/columns/DSIColumnMetadata.h"
#include "dsi/exceptions/DSIException.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IStatement.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <sql.h>
#include <sqlext.h>

KOLVO_TRACE_FILE("catalog/columns/DSIOutputMetadataColumnFactory");

namespace Kolvo
{
namespace DSI
{
    using Support::AutoPtr;
    using Support::kolvo_wstring;

    namespace
    {
        // Since it never returns, the code behind a null check that calls it can use the
        // definition or list pointer without another test.
        [[noreturn]] void ThrowBadNumber(const wchar_t* in_key, int in_number)
        {
            KOLVO_THROW(DSIException(
                kolvo_wstring(in_key), std::vector<kolvo_wstring>(1, Support::NumberConverter::ConvertInt32ToWString(in_number))));
        }

        // Characters of a column sized by a connection property; 0 means 1024.
        unsigned short NameLength(IConnection& in_connection, DSIConnPropertyKey in_property)
        {
            // ODBC reports a maximum name length of 0 when there is no limit or it is unknown, and
            // a column cannot be described with that size.
            const unsigned short length = in_connection.GetProperty(in_property)->GetUInt16Value();
            return (length == 0) ? 1024 : length;
        }

        // The description every output column shares: read-only, not
        // searchable, named; the default collation.
        AutoPtr<DSIColumnMetadata> NewColumnMetadata(const kolvo_wstring& in_name, bool in_isNullable, unsigned int in_sizeHint)
        {
            AutoPtr<DSIColumnMetadata> columnMetadata(new DSIColumnMetadata(Support::SharedPtr<ICollation>()));
            columnMetadata->AutoUnique = false;
            columnMetadata->CaseSensitive = false;
            columnMetadata->Label = in_name;
            columnMetadata->Name = in_name;
            columnMetadata->Unnamed = false;
            // For text this is the size in characters. For other types it is the definition's
            // m_size, which is 0 except for tag 107 with 128 and tag 110 with 254.
            columnMetadata->ColumnLength = in_sizeHint;
            columnMetadata->Nullable = in_isNullable ? SQL_NULLABLE : SQL_NO_NULLS;
            columnMetadata->Searchable = SQL_PRED_NONE;
            columnMetadata->Updatable = 0;
            return columnMetadata;
        }

        // A character column: SQL_WVARCHAR, or SQL_WCHAR when not varying.
        AutoPtr<DSIOutputMetadataColumn> CreateStringColumn(
            Support::SqlTypeMetadataFactory& in_factory,
            DSIOutputMetadataColumnTag in_tag,
            DSIDerivedMetadataColumnID in_derivedId,
            unsigned short in_size,
            const kolvo_wstring& in_name,
            bool in_isNullable,
            bool in_isVarying)
        {
            AutoPtr<DSIColumnMetadata> columnMetadata = NewColumnMetadata(in_name, in_isNullable, in_size);
            AutoPtr<Support::SqlTypeMetadata> metadata = in_factory.CreateNewSqlTypeMetadata(
                static_cast<short>(in_isVarying ? SQL_WVARCHAR : SQL_WCHAR), false, Support::TDW_BUFFER_OWNED);
            // The size is held twice, here in the type and as ColumnLength in the column
            // description. Both come from in_size and must stay equal.
            metadata->SetLengthOrIntervalPrecision(in_size);
            // Detach ends the ownership of both AutoPtrs because the new column takes the two
            // descriptions over.
            return AutoPtr<DSIOutputMetadataColumn>(
                new DSIOutputMetadataColumn(metadata.Detach(), columnMetadata.Detach(), in_tag, in_derivedId));
        }
    }

    AutoPtr<DSIOutputMetadataColumn> DSIOutputMetadataColumnFactory::CreateDSIMetadataColumn(
        IStatement* in_statement,
        DSIMetadataTableID in_tableId,
        DSIOutputMetadataColumnTag in_tag,
        DSIDerivedMetadataColumnID in_derivedId,
        bool in_isOLEDB,
        bool in_isODBC3)
    {
        KOLVO_ENTRANCE();
        // The statement and its parent connection must exist, as both are dereferenced without a
        // test.
        IConnection& connection = *in_statement->GetParentConnection();
        Support::SqlTypeMetadataFactory& factory = *connection.GetSqlTypeMetadataFactory();
        // The lookup comes before the name because the name is resolved from the definition. Tags
        // inside the range can fail too: 51, 52, 67 to 70 and 74 have no definition.
        const OutputColumnDefinition* definition = FindOutputColumnDefinition(in_tag);
        if (definition == nullptr)
        {
            ThrowBadNumber(L"InvalidColumnTag", static_cast<int>(in_tag));
        }
        const kolvo_wstring name(GetOutputColumnName(*definition, in_tableId, in_isOLEDB, in_isODBC3));
        const bool isVarying = (definition->m_sqlType == SQL_WVARCHAR);
        if (isVarying || (definition->m_sqlType == SQL_WCHAR))
        {
            // A property key other than 0 decides the size, and only without one does the fixed
            // size count. Tag 2 has key 83, so a connection value of 128 gives 128 and a value of
            // 0 gives 1024, while tag 4 has no key and keeps its 254.
            const unsigned short size =
                (definition->m_sizeProperty != 0) ? NameLength(connection, definition->m_sizeProperty) : definition->m_size;
            return CreateStringColumn(factory, in_tag, in_derivedId, size, name, definition->m_isNullable, isVarying);
        }
        AutoPtr<DSIColumnMetadata> columnMetadata = NewColumnMetadata(name, definition->m_isNullable, definition->m_size);
        // Types other than text get no explicit length; the SQL type and the sign flag describe
        // them, for example an unsigned SQL_INTEGER for tag 100.
        AutoPtr<Support::SqlTypeMetadata> metadata =
            factory.CreateNewSqlTypeMetadata(definition->m_sqlType, definition->m_isUnsigned, Support::TDW_BUFFER_OWNED);
        return AutoPtr<DSIOutputMetadataColumn>(new DSIOutputMetadataColumn(metadata.Detach(), columnMetadata.Detach(), in_tag, in_derivedId));
    }

    void DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
        IStatement* in_statement,
        DSIMetadataTableID in_tableId,
        bool in_isOLEDB,
        bool in_isODBC3,
        std::vector<DSIOutputMetadataColumn*>& io_columns)
    {
        KOLVO_ENTRANCE();
        typedef void (*Builder)(IStatement*, DSIMetadataTableID, std::vector<DSIOutputMetadataColumn*>&, bool, bool);
#define KOLVO_COLUMN_LIST_BUILDER_ADDRESS(name) &name,
        // The position of a name in the macro list is the table id it serves, so the 15 entries
        // cover ids 0 to 14. A new builder must go in at its id, and the ids of the JDBC results
        // must stay outside this range to reach the branches below.
        static const Builder BUILDERS[] = { KOLVO_COLUMN_LIST_BUILDERS(KOLVO_COLUMN_LIST_BUILDER_ADDRESS) };
#undef KOLVO_COLUMN_LIST_BUILDER_ADDRESS
        // The unsigned cast lets one comparison reject negative ids as well: -1 becomes the
        // largest unsigned value, fails the range test, matches no JDBC id and ends in the
        // exception.
        const unsigned int id = static_cast<unsigned int>(in_tableId);
        if (id < sizeof(BUILDERS) / sizeof(BUILDERS[0]))
        {
            BUILDERS[id](in_statement, in_tableId, io_columns, in_isOLEDB, in_isODBC3);
        }
        else if (in_tableId == DSI_FUNCTIONS_METADATA)
        {
            PopulateDSIFunctionsJdbc4MetadataOutputColumnList(in_statement, io_columns);
        }
        else if (in_tableId == DSI_FUNCTION_COLUMNS_METADATA)
        {
            PopulateDSIFunctionColumnsJdbc4MetadataOutputColumnList(in_statement, io_columns);
        }
        else if (in_tableId == DSI_PSEUDO_COLUMNS_METADATA)
        {
            PopulateDSIPseudoColumnsJdbc41MetadataOutputColumnList(in_statement, io_columns);
        }
        else
        {
            ThrowBadNumber(L"InvalidMetadataTableID", static_cast<int>(in_tableId));
        }
    }

// Each builder passes on the table id it receives, so the list that gets built follows in_tableId
// and not the builder's name. A direct caller must pass the matching id.
#define KOLVO_COLUMN_LIST_BUILDER_DEFINITION(name) \
    void DSIOutputMetadataColumnFactory::name( \
        IStatement* in_statement, \
        DSIMetadataTableID in_tableId, \
        std::vector<DSIOutputMetadataColumn*>& io_columns, \
        bool in_isOLEDB, \
        bool in_isODBC3) \
    { \
        BuildList(in_statement, in_tableId, io_columns, in_isOLEDB, in_isODBC3); \
    }

    KOLVO_COLUMN_LIST_BUILDERS(KOLVO_COLUMN_LIST_BUILDER_DEFINITION)
#undef KOLVO_COLUMN_LIST_BUILDER_DEFINITION

    void DSIOutputMetadataColumnFactory::PopulateDSIFunctionsJdbc4MetadataOutputColumnList(
        IStatement* in_statement, std::vector<DSIOutputMetadataColumn*>& io_columns)
    {
        // BuildList forces the same two flags for a JDBC list, so these values only have to agree
        // with it.
        BuildList(in_statement, DSI_FUNCTIONS_METADATA, io_columns, false, true);
    }

    void DSIOutputMetadataColumnFactory::PopulateDSIFunctionColumnsJdbc4MetadataOutputColumnList(
        IStatement* in_statement, std::vector<DSIOutputMetadataColumn*>& io_columns)
    {
        BuildList(in_statement, DSI_FUNCTION_COLUMNS_METADATA, io_columns, false, true);
    }

    void DSIOutputMetadataColumnFactory::PopulateDSIPseudoColumnsJdbc41MetadataOutputColumnList(
        IStatement* in_statement, std::vector<DSIOutputMetadataColumn*>& io_columns)
    {
        BuildList(in_statement, DSI_PSEUDO_COLUMNS_METADATA, io_columns, false, true);
    }

    void DSIOutputMetadataColumnFactory::BuildList(
        IStatement* in_statement,
        DSIMetadataTableID in_tableId,
        std::vector<DSIOutputMetadataColumn*>& io_columns,
        bool in_isOLEDB,
        bool in_isODBC3)
    {
        const OutputColumnLists* lists = FindOutputColumnLists(in_tableId);
        // The builders are public and can be called with any id, so the id is tested again here,
        // before anything is appended.
        if (lists == nullptr)
        {
            ThrowBadNumber(L"InvalidMetadataTableID", static_cast<int>(in_tableId));
        }
        OutputColumnList list = lists->m_odbc;
        bool isOLEDB = in_isOLEDB;
        bool isODBC3 = in_isODBC3;
        // With separate lists, OLE DB also forces ODBC 3 naming, because a column without an OLE
        // DB name falls back to the ODBC names. Tag 17 in the type info result then reads
        // COLUMN_SIZE, even if the caller passed in_isODBC3 as false, which would otherwise give
        // PRECISION.
        if ((lists->m_kind == OUTPUT_LIST_ODBC_AND_OLEDB) && in_isOLEDB)
        {
            list = lists->m_oleDb;
            isODBC3 = true;
        }
        else if (lists->m_kind == OUTPUT_LIST_JDBC)
        {
            isOLEDB = false;
            isODBC3 = true;
        }
        // Reserving first means push_back need not reallocate inside the loop. A reallocation that
        // threw after Detach would lose the column, since no AutoPtr holds it any more. With 3
        // columns present and the 19 of the ODBC columns result, room is made for 22.
        io_columns.reserve(io_columns.size() + list.m_count);
        for (size_t i = 0; i < list.m_count; ++i)
        {
            const OutputColumnEntry& entry = list.m_columns[i];
            io_columns.push_back(
                CreateDSIMetadataColumn(in_statement, in_tableId, entry.m_tag, entry.m_derivedId, isOLEDB, isODBC3).Detach());
        }
    }
}
}
