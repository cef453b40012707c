/*
 * Checks the arguments of the ODBC catalog functions and reads the current catalog, escaped on
 * request for use in a search pattern. The null and length rules are data: each function has a
 * list of small checks closed by END, and a Checker built for the call runs them in order, so the
 * first one that fails decides the error. Optional features are tested in a separate pass over the
 * catalog and schema positions, followed by a look at the statement's bookmark and cursor
 * settings. Both passes refuse a bad function id first and ask the connection for its limits and
 * capabilities as they go.
 */
#include "odbc/catalog/CatalogFunctionUtilities.h"

#include "dsi/DSIPropertyUtilities.h"
#include "odbc/attributes/ConnectionAttributes.h"
#include "odbc/attributes/StatementAttributes.h"
#include "odbc/connection/Connection.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/statement/Statement.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/catalog/CatalogFunctionUtilities");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        enum CheckKind
        {
            NULL_CATALOG,       // only under SQL_ATTR_METADATA_ID, when catalogs are named
            NULL_SCHEMA,        // only under SQL_ATTR_METADATA_ID, when schemas are supported
            NULL_TABLE_MD,      // only under SQL_ATTR_METADATA_ID
            NULL_TABLE,         // always
            // This kind and the next apply only under SQL_ATTR_METADATA_ID.
            NULL_COLUMN_MD,
            NULL_PROCEDURE_MD,
            BOTH_TABLES_NULL,   // only without SQL_ATTR_METADATA_ID: the two tables of SQLForeignKeys
            // The length checks run whatever SQL_ATTR_METADATA_ID says.
            LENGTH_CATALOG,
            LENGTH_SCHEMA,
            LENGTH_TABLE,
            LENGTH_COLUMN,
            LENGTH_PROCEDURE,
            // Closes every list; without it the loop in ValidateParametersForCatalogFunction would
            // run past the array.
            END
        };

        // One step of a list. Positions count from 0 in the argument vector, and m_second is read
        // by BOTH_TABLES_NULL alone.
        struct Check
        {
            CheckKind m_kind;
            int m_position;
            int m_second;
        };

        // The checks of each function, in the order they are made.
        const Check TABLES_CHECKS[] = { { NULL_CATALOG, 0, 0 }, { NULL_SCHEMA, 1, 0 }, { NULL_TABLE_MD, 2, 0 }, { LENGTH_CATALOG, 0, 0 },
            { LENGTH_SCHEMA, 1, 0 }, { LENGTH_TABLE, 2, 0 }, { END, 0, 0 } };
        const Check COLUMNS_CHECKS[] = { { NULL_CATALOG, 0, 0 }, { NULL_SCHEMA, 1, 0 }, { NULL_TABLE_MD, 2, 0 }, { NULL_COLUMN_MD, 3, 0 },
            { LENGTH_CATALOG, 0, 0 }, { LENGTH_SCHEMA, 1, 0 }, { LENGTH_TABLE, 2, 0 }, { LENGTH_COLUMN, 3, 0 }, { END, 0, 0 } };
        // The table name is required here in either mode (NULL_TABLE), whereas COLUMNS_CHECKS asks
        // for it only under SQL_ATTR_METADATA_ID.
        const Check COLUMN_PRIVILEGES_CHECKS[] = { { NULL_CATALOG, 0, 0 }, { NULL_SCHEMA, 1, 0 }, { NULL_TABLE, 2, 0 },
            { NULL_COLUMN_MD, 3, 0 }, { LENGTH_CATALOG, 0, 0 }, { LENGTH_SCHEMA, 1, 0 }, { LENGTH_TABLE, 2, 0 }, { LENGTH_COLUMN, 3, 0 },
            { END, 0, 0 } };
        // Two names of three parts each, at positions 0 to 2 and 3 to 5. Both tables are tested
        // for null before any length, but the second catalog and schema only after the lengths of
        // the first name, so a first schema that is too long is reported before a null second
        // catalog.
        const Check FOREIGN_KEYS_CHECKS[] = { { NULL_CATALOG, 0, 0 }, { NULL_SCHEMA, 1, 0 }, { NULL_TABLE_MD, 2, 0 }, { NULL_TABLE_MD, 5, 0 },
            { BOTH_TABLES_NULL, 2, 5 }, { LENGTH_CATALOG, 0, 0 }, { LENGTH_SCHEMA, 1, 0 }, { LENGTH_TABLE, 2, 0 }, { NULL_CATALOG, 3, 0 },
            { NULL_SCHEMA, 4, 0 }, { LENGTH_CATALOG, 3, 0 }, { LENGTH_SCHEMA, 4, 0 }, { LENGTH_TABLE, 5, 0 }, { END, 0, 0 } };
        const Check TABLE_REQUIRED_CHECKS[] = { { NULL_CATALOG, 0, 0 }, { NULL_SCHEMA, 1, 0 }, { NULL_TABLE, 2, 0 }, { LENGTH_CATALOG, 0, 0 },
            { LENGTH_SCHEMA, 1, 0 }, { LENGTH_TABLE, 2, 0 }, { END, 0, 0 } };
        // The names start at position 1 because SQLSpecialColumns takes the identifier type as its
        // first argument.
        const Check SPECIAL_COLUMNS_CHECKS[] = { { NULL_CATALOG, 1, 0 }, { NULL_SCHEMA, 2, 0 }, { NULL_TABLE, 3, 0 },
            { LENGTH_CATALOG, 1, 0 }, { LENGTH_SCHEMA, 2, 0 }, { LENGTH_TABLE, 3, 0 }, { END, 0, 0 } };
        const Check PROCEDURES_CHECKS[] = { { NULL_CATALOG, 0, 0 }, { NULL_SCHEMA, 1, 0 }, { NULL_PROCEDURE_MD, 2, 0 },
            { LENGTH_CATALOG, 0, 0 }, { LENGTH_SCHEMA, 1, 0 }, { LENGTH_PROCEDURE, 2, 0 }, { END, 0, 0 } };
        const Check PROCEDURE_COLUMNS_CHECKS[] = { { NULL_CATALOG, 0, 0 }, { NULL_SCHEMA, 1, 0 }, { NULL_PROCEDURE_MD, 2, 0 },
            { NULL_COLUMN_MD, 3, 0 }, { LENGTH_CATALOG, 0, 0 }, { LENGTH_SCHEMA, 1, 0 }, { LENGTH_PROCEDURE, 2, 0 }, { LENGTH_COLUMN, 3, 0 },
            { END, 0, 0 } };
        // For SQLGetTypeInfo, which takes no names: the loop meets END at once.
        const Check NO_CHECKS[] = { { END, 0, 0 } };

        // Indexed by CatalogFunctionId, so the order must follow it. The first five entries,
        // SQLTables with its three special listings and SQLTablePrivileges, share one list.
        const Check* const CHECKS[CATALOG_FUNCTION_COUNT] = {
            TABLES_CHECKS,
            TABLES_CHECKS,
            TABLES_CHECKS,
            TABLES_CHECKS,
            TABLES_CHECKS,
            COLUMNS_CHECKS,
            COLUMN_PRIVILEGES_CHECKS,
            FOREIGN_KEYS_CHECKS,
            TABLE_REQUIRED_CHECKS,
            SPECIAL_COLUMNS_CHECKS,
            TABLE_REQUIRED_CHECKS,
            PROCEDURES_CHECKS,
            PROCEDURE_COLUMNS_CHECKS,
            NO_CHECKS,
        };

        // The catalog and schema positions of the optional-feature checks.
        struct FeaturePositions
        {
            // m_catalogs[i] and m_schemas[i] belong to the same name. Only the first m_count
            // entries count; the zeros after them are filler, not position 0.
            int m_catalogs[2];
            int m_schemas[2];
            int m_count;
        };

        // The default fits the functions whose arguments begin with catalog and schema. A new
        // function with another layout needs its own case here as well as its own list of checks.
        FeaturePositions FeaturePositionsOf(CatalogFunctionId in_functionId)
        {
            switch (in_functionId)
            {
                case CATALOG_FUNCTION_FOREIGN_KEYS:
                    return FeaturePositions{ { 0, 3 }, { 1, 4 }, 2 };
                case CATALOG_FUNCTION_SPECIAL_COLUMNS:
                    return FeaturePositions{ { 1, 0 }, { 2, 0 }, 1 };
                case CATALOG_FUNCTION_TYPE_INFO:
                    return FeaturePositions{ { 0, 0 }, { 0, 0 }, 0 };
                default:
                    return FeaturePositions{ { 0, 0 }, { 1, 0 }, 1 };
            }
        }

        // Must run before CHECKS is indexed, as the array access itself has no bounds check.
        void CheckFunctionId(CatalogFunctionId in_functionId)
        {
            if (static_cast<int>(in_functionId) < 0 || static_cast<int>(in_functionId) >= CATALOG_FUNCTION_COUNT)
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidCatalogFuncID")));
            }
        }

        // A vector too short for the function ends in an internal exception instead of a read
        // beyond its end.
        const Variant& Argument(const std::vector<Variant>& in_arguments, int in_position)
        {
            if (in_position < 0 || static_cast<size_t>(in_position) >= in_arguments.size())
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidCatalogFuncID")));
            }
            return in_arguments[static_cast<size_t>(in_position)];
        }

        // Asks for null only, since the null checks are about a name that was not passed; IsGiven
        // is the one that also looks at empty names.
        bool IsNullPointer(const std::vector<Variant>& in_arguments, int in_position)
        {
            return Argument(in_arguments, in_position).GetWStringValue().IsNull();
        }

        // For errors in the application's arguments, which carry a diagnostic state; a bad
        // function id or position raises ODBCInternalException instead.
        [[noreturn]] void Throw(DiagState in_state, const wchar_t* in_key)
        {
            KOLVO_THROW(ErrorException(in_state, ODBC_ERROR, kolvo_wstring(in_key)));
        }

        // Not empty and not exactly "%".
        bool IsGiven(const kolvo_wstring& in_value)
        {
            // A lone "%" matches every name and so asks for no particular catalog or schema, while
            // "%a" counts as given.
            return !in_value.IsNull() && !in_value.IsEmpty() && in_value != kolvo_wstring(L"%");
        }

        // Keeps a reference to the caller's vector, not a copy, so it must not outlive the call it
        // is made for.
        class Checker
        {
        public:
            Checker(Statement* in_statement, const std::vector<Variant>& in_arguments) :
                m_connection(in_statement->GetParentConnection()), m_arguments(in_arguments)
            {
            }

            // Returns when the check passes or does not apply in this mode, and throws when it
            // fails.
            void Run(const Check& in_check, bool in_metadataId)
            {
                switch (in_check.m_kind)
                {
                    case NULL_CATALOG:
                        // The connection is asked last, so its information is fetched only when
                        // the name really is null.
                        if (in_metadataId && IsNullPointer(m_arguments, in_check.m_position) &&
                            AttributeUtilities::IsYes(m_connection->GetInfo(SQL_CATALOG_NAME)))
                        {
                            Throw(DIAG_INVALID_NULL_PTR, L"InvalidNullCatalogName");
                        }
                        return;
                    case NULL_SCHEMA:
                        if (in_metadataId && IsNullPointer(m_arguments, in_check.m_position) &&
                            DSI::DSIPropertyUtilities::HasSchemaSupport(m_connection->GetDSIConnection()))
                        {
                            Throw(DIAG_INVALID_NULL_PTR, L"InvalidNullSchemaName");
                        }
                        return;
                    case NULL_TABLE_MD:
                    case NULL_TABLE:
                        // Two kinds share this case: NULL_TABLE refuses a null in both modes,
                        // NULL_TABLE_MD only under SQL_ATTR_METADATA_ID.
                        if ((in_metadataId || in_check.m_kind == NULL_TABLE) && IsNullPointer(m_arguments, in_check.m_position))
                        {
                            Throw(DIAG_INVALID_NULL_PTR, L"InvalidNullTableName");
                        }
                        return;
                    case NULL_COLUMN_MD:
                        if (in_metadataId && IsNullPointer(m_arguments, in_check.m_position))
                        {
                            Throw(DIAG_INVALID_NULL_PTR, L"InvalidNullColumnName");
                        }
                        return;
                    case NULL_PROCEDURE_MD:
                        if (in_metadataId && IsNullPointer(m_arguments, in_check.m_position))
                        {
                            Throw(DIAG_INVALID_NULL_PTR, L"InvalidNullProcName");
                        }
                        return;
                    case BOTH_TABLES_NULL:
                        // One null table is accepted here, as SQLForeignKeys may be asked from
                        // either side. Under SQL_ATTR_METADATA_ID the two NULL_TABLE_MD steps
                        // before this one have already refused any null table.
                        if (!in_metadataId && IsNullPointer(m_arguments, in_check.m_position) &&
                            IsNullPointer(m_arguments, in_check.m_second))
                        {
                            Throw(DIAG_INVALID_NULL_PTR, L"InvalidNullTableName");
                        }
                        return;
                    case LENGTH_CATALOG:
                        return CheckLength(in_check.m_position, SQL_MAX_CATALOG_NAME_LEN, L"CatalogNameTooLong");
                    case LENGTH_SCHEMA:
                        return CheckLength(in_check.m_position, SQL_MAX_SCHEMA_NAME_LEN, L"SchemaNameTooLong");
                    case LENGTH_TABLE:
                        return CheckLength(in_check.m_position, SQL_MAX_TABLE_NAME_LEN, L"TableNameTooLong");
                    case LENGTH_COLUMN:
                        return CheckLength(in_check.m_position, SQL_MAX_COLUMN_NAME_LEN, L"ColumnNameTooLong");
                    case LENGTH_PROCEDURE:
                        return CheckLength(in_check.m_position, SQL_MAX_PROCEDURE_NAME_LEN, L"ProcNameTooLong");
                    case END:
                        return;
                }
            }

            void CheckCatalogSupported(int in_position)
            {
                const AttributeValue named = m_connection->GetInfo(SQL_CATALOG_NAME);
                // Refuses only on a string value of exactly "N"; when the connection gives no
                // value, or one of another type, the name is let through.
                if (IsGiven(Argument(m_arguments, in_position).GetWStringValue()) && named != nullptr &&
                    named->GetType() == ATTR_WSTRING && *named->GetWStringValue() == kolvo_wstring(L"N"))
                {
                    Throw(DIAG_OPTL_FEAT_NOT_IMPLD, L"CatalogNameNotSupported");
                }
            }

            void CheckSchemaSupported(int in_position)
            {
                // SQL_SCHEMA_USAGE is a bit mask of the statements that may name a schema, so 0
                // means that none may.
                if (IsGiven(Argument(m_arguments, in_position).GetWStringValue()) &&
                    AttributeUtilities::ToUInt64(m_connection->GetInfo(SQL_SCHEMA_USAGE)) == 0)
                {
                    Throw(DIAG_OPTL_FEAT_NOT_IMPLD, L"SchemaNotSupported");
                }
            }

        private:
            void CheckLength(int in_position, uint16_t in_infoType, const wchar_t* in_key)
            {
                const uint16_t limit = static_cast<uint16_t>(AttributeUtilities::ToUInt64(m_connection->GetInfo(in_infoType)));
                // A limit of 0 means that there is none or that it is unknown, and switches the
                // check off. The limit itself is allowed: with 128, a length of 128 passes and 129
                // throws.
                if (limit != 0 && Argument(m_arguments, in_position).GetWStringValue().GetLength() > limit)
                {
                    Throw(DIAG_INVALID_STR_OR_BUFFER_LENGTH, in_key);
                }
            }

            Connection* m_connection;
            const std::vector<Variant>& m_arguments;
        };
    }

    void CatalogFunctionUtilities::ValidateParametersForCatalogFunction(
        Statement* in_statement, CatalogFunctionId in_functionId, const std::vector<Variant>& in_arguments, bool in_metadataId)
    {
        CheckFunctionId(in_functionId);
        Checker checker(in_statement, in_arguments);
        // The order of the list decides which error is reported: for SQLColumns under
        // SQL_ATTR_METADATA_ID, a null column name is found before a table name that is too long.
        for (const Check* check = CHECKS[in_functionId]; check->m_kind != END; ++check)
        {
            checker.Run(*check, in_metadataId);
        }
    }

    void CatalogFunctionUtilities::CheckOptionalFeaturesSupportedForCatalogFunction(
        Statement* in_statement, CatalogFunctionId in_functionId, const std::vector<Variant>& in_arguments)
    {
        CheckFunctionId(in_functionId);
        Checker checker(in_statement, in_arguments);
        const FeaturePositions positions = FeaturePositionsOf(in_functionId);
        // For SQLForeignKeys this tests positions 0, 1, 3 and 4 in that order; for SQLGetTypeInfo
        // it tests nothing.
        for (int i = 0; i < positions.m_count; ++i)
        {
            checker.CheckCatalogSupported(positions.m_catalogs[i]);
            checker.CheckSchemaSupported(positions.m_schemas[i]);
        }
        StatementAttributes* attributes = in_statement->GetAttributes();
        // Reached for every function, also SQLGetTypeInfo, but only after the names have passed.
        // Variable-length bookmarks are refused only together with a forward-only cursor.
        if (attributes->GetNumber(SQL_ATTR_USE_BOOKMARKS) == SQL_UB_VARIABLE &&
            attributes->GetNumber(SQL_ATTR_CURSOR_TYPE) == SQL_CURSOR_FORWARD_ONLY)
        {
            Throw(DIAG_OPTL_FEAT_NOT_IMPLD, L"BookmarkNotSupportedForCursorType");
        }
    }

    // With in_escape the result can be used as a pattern that matches just this catalog; without
    // it the name comes back as the connection's attribute holds it.
    kolvo_wstring CatalogFunctionUtilities::GetCurrentCatalog(Statement* in_statement, bool in_escape)
    {
        Connection* connection = in_statement->GetParentConnection();
        kolvo_wstring catalog = AttributeUtilities::ToWString(connection->GetAttributes()->GetAttribute(SQL_ATTR_CURRENT_CATALOG));
        if (catalog.IsEmpty())
        {
            return kolvo_wstring();
        }
        if (!in_escape)
        {
            return catalog;
        }
        const kolvo_wstring escape = AttributeUtilities::ToWString(connection->GetInfo(SQL_SEARCH_PATTERN_ESCAPE));
        // Without an escape string the wildcards cannot be escaped, so the name is returned
        // unchanged.
        if (escape.IsEmpty())
        {
            return catalog;
        }
        kolvo_wstring doubled = escape;
        doubled += escape;
        catalog.Replace(escape, doubled);
        // Puts the escape before each wildcard, so that 10%_x becomes 10\%\_x.
        for (const wchar_t* wildcard : { L"%", L"_" })
        {
            kolvo_wstring escaped = escape;
            escaped += kolvo_wstring(wildcard);
            catalog.Replace(kolvo_wstring(wildcard), escaped);
        }
        return catalog;
    }
}
}
