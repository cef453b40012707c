/*
 * Builds the result of a catalog call as a chain: the arguments become filters, the filters yield
 * restrictions, the derived engine makes a source over those, and source, output columns and
 * filters are joined in one result, wrapped for OLE DB where an adapter exists.
 * MakeNewMetadataResult drives these steps in that order and frees what is left when one fails.
 * The API kind and ODBC version read at construction steer the type codes, the columns and the
 * wrapping, while the driver's filtering property is read anew for each call.
 */
#include "catalog/DSIDataEngine.h"

#include "catalog/CatalogExceptionLogging.h"
#include "catalog/DSIMetadataRestrictionGenerator.h"
#include "catalog/columns/DSIOutputMetadataColumn.h"
#include "catalog/columns/DSIOutputMetadataColumnFactory.h"
#include "catalog/filters/DSIMetadataFilter.h"
#include "catalog/filters/DSIMetadataFilterFactory.h"
#include "catalog/oledb/ColumnPrivilegesResultAdapter.h"
#include "catalog/oledb/ColumnsSchemaResultAdapter.h"
#include "catalog/oledb/ForeignKeysResultAdapter.h"
#include "catalog/oledb/PrimaryKeysResultAdapter.h"
#include "catalog/oledb/ProcedureColumnsResultAdapter.h"
#include "catalog/oledb/ProceduresResultAdapter.h"
#include "catalog/oledb/ProviderTypesResultAdapter.h"
#include "catalog/oledb/TablePrivilegesResultAdapter.h"
#include "catalog/results/FilteredMetadataResult.h"
#include "catalog/sources/DSIEmptyMetadataSource.h"
#include "catalog/sources/DSIMetadataSource.h"
#include "dsi/exceptions/DSIException.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/interfaces/IEnvironment.h"
#include "dsi/interfaces/IStatement.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "dsi/properties/DSIEnvPropertyKeys.h"
#include "support/ErrorException.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("catalog/DSIDataEngine");

namespace Kolvo
{
namespace DSI
{
    using Support::AutoPtr;
    using Support::kolvo_wstring;
    using Support::Variant;

    namespace
    {
        // The date, time and timestamp codes of ODBC 2 and of ODBC 3.
        constexpr short ODBC2_DATE = 9;
        constexpr short ODBC2_TIMESTAMP = 11;
        constexpr short ODBC3_DATE = 91;
        constexpr short ODBC3_TIMESTAMP = 93;
        // The distance is 91 - 9 = 82, so one addition or subtraction maps the whole range: 9 to
        // 91, 10 to 92, 11 to 93.
        constexpr short ODBC3_OFFSET = ODBC3_DATE - ODBC2_DATE;

        // The elements of both lists that a failed call still holds.
        template <typename T>
        void DeleteAll(std::vector<T*>& io_elements)
        {
            for (T* element : io_elements)
            {
                delete element;
            }
            io_elements.clear();
        }
    }

    // The statement is kept but not owned. It must be non-null and outlive the engine's use, since
    // later calls reach the log, the connection and the driver through it.
    DSIDataEngine::DSIDataEngine(IStatement* in_statement) :
        m_statement(in_statement),
        m_isDirectExecute(false),
        m_api(0),
        m_isODBC3(true)
    {
        KOLVO_ENTRANCE();
        IEnvironment* environment = m_statement->GetParentConnection()->GetParentEnvironment();
        m_api = environment->GetProperty(DSI_ENV_API_TYPE)->GetInt32Value();
        // Any value other than 2 counts as ODBC 3.
        m_isODBC3 = (environment->GetProperty(DSI_ENV_ODBC_VERSION)->GetInt32Value() != 2);
    }

    DSIDataEngine::~DSIDataEngine()
    {
    }

    // Reads the version again, replacing the value taken at construction; m_api is left as it was.
    void DSIDataEngine::DetermineODBCVer()
    {
        IEnvironment* environment = m_statement->GetParentConnection()->GetParentEnvironment();
        m_isODBC3 = (environment->GetProperty(DSI_ENV_ODBC_VERSION)->GetInt32Value() != 2);
    }

    bool DSIDataEngine::ShouldPerformFiltering()
    {
        IDriver* driver = m_statement->GetParentConnection()->GetParentEnvironment()->GetParentDriver();
        // Only the value 1 turns filtering on; any other number leaves it off.
        return driver->GetProperty(DSI_DRIVER_FILTER_CATALOG_RESULTS)->GetUInt32Value() == 1;
    }

    Support::ILogger* DSIDataEngine::GetLog()
    {
        return m_statement->GetLog();
    }

    IResult* DSIDataEngine::MakeNewMetadataResult(
        DSIMetadataTableID in_tableId,
        const std::vector<Variant>& in_arguments,
        const kolvo_wstring& in_escapeChar,
        const kolvo_wstring& in_identifierQuoteChar,
        bool in_isMetadataID)
    {
        KOLVO_ENTRANCE();
        // With in_isMetadataID false this is 0, so the type codes are mapped as for ODBC and no
        // adapter is put on the result. The column list below still goes by IsOLEDB(), which reads
        // m_api itself.
        const int api = in_isMetadataID ? m_api : 0;
        // A type code that is no 16-bit number fails here, before anything is made.
        const std::vector<Variant> arguments =
            (in_tableId == DSI_TYPE_INFO_METADATA) ? MapTypeValuesIfNecessary(in_arguments, api) : in_arguments;
        // Both lists hold raw owning pointers and are declared outside the try block so that the
        // handler can reach them.
        std::vector<DSIMetadataFilter*> filters;
        std::vector<DSIOutputMetadataColumn*> columns;
        try
        {
            // Runs before the restrictions are generated, because the generator reads the filters
            // made here.
            DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(
                arguments,
                in_tableId,
                in_escapeChar,
                in_identifierQuoteChar,
                in_isMetadataID,
                m_isODBC3,
                filters,
                m_statement->GetParentConnection());
            DSIMetadataRestrictions restrictions;
            DSIMetadataRestrictionGenerator generator(restrictions, ShouldPerformFiltering());
            generator.PopulateDSIInputFilterMap(in_tableId, arguments, filters);
            // Held by the AutoPtr while the columns are built, so a failure there frees it. A null
            // source is allowed and is replaced in GetMetadataResultImplementation.
            AutoPtr<DSIMetadataSource> source(
                MakeNewMetadataTable(in_tableId, restrictions, in_escapeChar, in_identifierQuoteChar, in_isMetadataID));
            DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
                m_statement, in_tableId, IsOLEDB(), IsODBCVersion3(), columns);
            // An override must take the elements out of both lists as well as the source: if the
            // adapting step then throws, the handler deletes whatever the lists still contain, and
            // the result would delete it again.
            AutoPtr<IResult> result(GetMetadataResultImplementation(in_tableId, restrictions, source.Detach(), columns, filters));
            // Passes the caller's arguments, not the mapped ones: for OLE DB the mapping has
            // replaced them with a single 0, and the adapter needs the real type and best-match
            // values.
            return AdaptResultForAPI(static_cast<unsigned int>(api), in_tableId, in_arguments, std::move(result));
        }
        catch (...)
        {
            // Cannot throw, so the deletions below are always reached and the original exception
            // is the one passed on.
            LogCurrentCatalogException(GetLog(), "DSIDataEngine", "MakeNewMetadataResult");
            DeleteAll(filters);
            DeleteAll(columns);
            throw;
        }
    }

    IResult* DSIDataEngine::GetMetadataResultImplementation(
        DSIMetadataTableID in_tableId,
        DSIMetadataRestrictions& in_restrictions,
        DSIMetadataSource* in_source,
        std::vector<DSIOutputMetadataColumn*>& io_columns,
        std::vector<DSIMetadataFilter*>& io_filters)
    {
        KOLVO_ENTRANCE();
        // Takes ownership at once, so the source is freed if the table id is rejected below.
        AutoPtr<DSIMetadataSource> source(in_source);
        bool isFilteringOn = true;
        // Without a source the table id is not checked and filtering stays on, whatever the driver
        // property says.
        if (source.IsNull())
        {
            source.Attach(new DSIEmptyMetadataSource(in_restrictions));
        }
        else
        {
            // The unsigned comparison also rejects a negative id, which becomes a very large
            // number.
            if (static_cast<unsigned int>(in_tableId) > static_cast<unsigned int>(DSI_PSEUDO_COLUMNS_METADATA))
            {
                KOLVO_THROW(DSIException(
                    kolvo_wstring(L"InvalidMetadataTableID"),
                    std::vector<kolvo_wstring>(1, Support::NumberConverter::ConvertInt32ToWString(static_cast<int>(in_tableId)))));
            }
            isFilteringOn = ShouldPerformFiltering();
        }
        return new FilteredMetadataResult(source.Detach(), io_columns, io_filters, GetLog(), isFilteringOn);
    }

    short DSIDataEngine::ProcessFilterValue(short in_value)
    {
        // Asks the virtual method rather than the field, so a derived engine that overrides it
        // also changes this mapping. For ODBC 3, 11 becomes 93, while 4 or 93 stays as it is.
        if (IsODBCVersion3())
        {
            return ((in_value >= ODBC2_DATE) && (in_value <= ODBC2_TIMESTAMP)) ? static_cast<short>(in_value + ODBC3_OFFSET) : in_value;
        }
        // The reverse for ODBC 2: 93 becomes 11 and 91 becomes 9; codes outside 91 to 93 pass
        // unchanged.
        return ((in_value >= ODBC3_DATE) && (in_value <= ODBC3_TIMESTAMP)) ? static_cast<short>(in_value - ODBC3_OFFSET) : in_value;
    }

    std::vector<Variant> DSIDataEngine::MapTypeValuesIfNecessary(const std::vector<Variant>& in_arguments, int in_api)
    {
        if (in_api == API_OLEDB)
        {
            // The adapter applies the type restriction itself.
            return std::vector<Variant>(1, Variant(static_cast<short>(0)));
        }
        std::vector<Variant> mapped;
        mapped.reserve(in_arguments.size());
        for (const Variant& argument : in_arguments)
        {
            // Each argument is read as a 16-bit number and mapped, not just the first.
            mapped.push_back(Variant(ProcessFilterValue(argument.GetInt16Value())));
        }
        return mapped;
    }

    IResult* DSIDataEngine::AdaptResultForAPI(
        unsigned int in_api, DSIMetadataTableID in_tableId, const std::vector<Variant>& in_arguments, AutoPtr<IResult> in_result)
    {
        KOLVO_ENTRANCE();
        if (in_api != static_cast<unsigned int>(API_OLEDB))
        {
            return in_result.Detach();
        }
        // Owns the adapter until it has taken the result, so neither leaks if a step in between
        // throws.
        AutoPtr<SchemaResultAdapter> adapter;
        switch (in_tableId)
        {
            case DSI_TABLE_PRIVILEGES_METADATA:
                adapter.Attach(new TablePrivilegesResultAdapter());
                break;
            case DSI_COLUMNS_METADATA:
                adapter.Attach(new ColumnsSchemaResultAdapter());
                break;
            case DSI_COLUMN_PRIVILEGES_METADATA:
                adapter.Attach(new ColumnPrivilegesResultAdapter());
                break;
            case DSI_FOREIGN_KEYS_METADATA:
                adapter.Attach(new ForeignKeysResultAdapter());
                break;
            case DSI_PRIMARY_KEYS_METADATA:
                adapter.Attach(new PrimaryKeysResultAdapter());
                break;
            case DSI_PROCEDURES_METADATA:
                adapter.Attach(new ProceduresResultAdapter());
                break;
            case DSI_PROCEDURE_COLUMNS_METADATA:
                adapter.Attach(new ProcedureColumnsResultAdapter());
                break;
            case DSI_TYPE_INFO_METADATA:
            {
                // Both arguments are optional, and a missing one counts like a null one; the size
                // tests come first so that no element past the end is read. For example, a null
                // type followed by true gives no type restriction, a type of 0, and best match
                // present and true.
                const bool hasType = !in_arguments.empty() && (in_arguments[0].GetValueType() != Variant::TYPE_NULL);
                const bool hasBestMatch = (in_arguments.size() > 1) && (in_arguments[1].GetValueType() != Variant::TYPE_NULL);
                adapter.Attach(new ProviderTypesResultAdapter(
                    hasType,
                    hasType ? in_arguments[0].GetUInt16Value() : static_cast<unsigned short>(0),
                    hasBestMatch,
                    hasBestMatch && in_arguments[1].GetBoolValue()));
                break;
            }
            // A table id with no case above, such as DSI_PSEUDO_COLUMNS_METADATA, gets its result
            // back unwrapped even for OLE DB.
            default:
                return in_result.Detach();
        }
        adapter->TakeResult(std::move(in_result));
        return adapter.Detach();
    }
}
}
