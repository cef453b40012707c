/*
 * Carries a catalog call from the application's raw arguments to the connection's catalog
 * execution. CacheParameters checks and decodes the texts, BuildArguments puts texts and numbers
 * in order, and DoCatalog hands the list over. A task object decodes in its constructor and runs
 * later from its cache, while DoSynchronously does all the steps within one call. The Spec
 * constants settle counts and rules at compile time.
 */
#include "odbc/tasks/CatalogTask.h"

#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/connection/Connection.h"
#include "odbc/statement/Statement.h"
#include "odbc/utilities/KolvoWStringHelper.h"
#include "platform/StepUtilities.h"
#include "support/IODBCStringConverter.h"
#include "support/Variant.h"

#include <vector>

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    // m_parameters still holds the raw text pointers, but RunTask uses only its numbers; the texts
    // it uses come from m_cached.
    template <typename Spec, bool WIDE>
    CatalogTask<Spec, WIDE>::CatalogTask(Statement& in_statement, const TaskParameters& in_parameters) :
        StatementTask<CatalogTask<Spec, WIDE>>(in_statement), m_parameters(in_parameters)
    {
        CacheParameters(in_parameters, m_cached);
    }

    template <typename Spec, bool WIDE>
    void CatalogTask<Spec, WIDE>::CacheParameters(const TaskParameters& in_parameters, CachedParameters& out_cached)
    {
        for (int i = 0; i < Spec::TEXT_COUNT; ++i)
        {
            CInterfaceUtilities::CheckTextLength(in_parameters.Texts[i], in_parameters.Lengths[i]);
        }
        IODBCStringConverter* converter = KolvoWStringHelper::GetODBCStringConverter();
        StepUtilities::SendStepMessage("ConvertTexts_CatalogTask");
        for (int i = 0; i < Spec::TEXT_COUNT; ++i)
        {
            kolvo_wstring& text = out_cached.Texts[i];
            // Null is tested before the length, so a null pointer with length 0 counts as an
            // argument not given. The difference matters later: a null catalog name can be
            // replaced by the current catalog, an empty one is a value of its own.
            if (in_parameters.Texts[i] == nullptr)
            {
                text = kolvo_wstring();
            }
            else if (in_parameters.Lengths[i] == 0)
            {
                text = kolvo_wstring(L"");
            }
            else if constexpr (WIDE)
            {
                converter->ConvertSQLWCHARCharsToWString(in_parameters.Texts[i], in_parameters.Lengths[i], false, text);
            }
            else
            {
                converter->ConvertSQLCHARCharsToWString(in_parameters.Texts[i], in_parameters.Lengths[i], false, text);
            }
        }
        // SQLTables has 4 texts, so this is index 3, the table-type list. A null list is skipped
        // and stays null, and the ANSI form is not shortened.
        if (WIDE && Spec::KIND == TASK_TABLES && !out_cached.Texts[Spec::TEXT_COUNT - 1].IsNull())
        {
            // A wide table-type list ends at an embedded terminator.
            out_cached.Texts[Spec::TEXT_COUNT - 1].ShrinkToNullChar(0);
        }
    }

    template <typename Spec, bool WIDE>
    SQLRETURN CatalogTask<Spec, WIDE>::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
    {
        // The call begins before its texts are decoded (see StatementTextTask).
        const Statement::CallStart call(in_statement);
        // Decoding happens inside the lambda, so a bad length is met within the begun call. The
        // decoded texts live until DoCatalog returns.
        return in_statement.RunBegunCall(call, REPLACES_TEXT, CLASS_NAME, "DoSynchronously", [&]() {
            CachedParameters cached;
            CacheParameters(in_parameters, cached);
            return DoCatalog(in_statement, in_parameters, cached);
        });
    }

    template <typename Spec, bool WIDE>
    SQLRETURN CatalogTask<Spec, WIDE>::DoCatalog(Statement& in_statement, const TaskParameters& in_parameters, const CachedParameters& in_cached)
    {
        std::vector<Variant> arguments = BuildArguments(in_statement, in_parameters, in_cached);
        return in_statement.GetParentConnection()->ExecuteCatalogFunction(&in_statement, Spec::CATALOG_FUNCTION, arguments);
    }

    // SQLSpecialColumns, with 1 leading number, 3 texts and 3 numbers in all, gives Numbers[0],
    // the three texts, Numbers[1] and Numbers[2]. SQLStatistics has no leading number and gives
    // three texts, then two numbers.
    template <typename Spec, bool WIDE>
    std::vector<Variant> CatalogTask<Spec, WIDE>::BuildArguments(
        Statement& in_statement, const TaskParameters& in_parameters, const CachedParameters& in_cached)
    {
        std::vector<Variant> arguments;
        arguments.reserve(Spec::TEXT_COUNT + Spec::NUMBER_COUNT);
        for (int i = 0; i < Spec::LEADING_NUMBERS; ++i)
        {
            arguments.push_back(Variant(static_cast<unsigned short>(in_parameters.Numbers[i])));
        }
        for (int i = 0; i < Spec::TEXT_COUNT; ++i)
        {
            if (i == 0 && Spec::CATALOG_RULE != CATALOG_AS_GIVEN)
            {
                // True only for SQLTables outside ODBC 2, where an unescaped underscore in the
                // current catalog's name would match any character.
                const bool pattern =
                    Spec::CATALOG_RULE == CATALOG_CURRENT_AS_PATTERN && in_statement.GetDiagManager().GetODBCVersion() != SQL_OV_ODBC2;
                CInterfaceUtilities::AddCatalogParameter(in_statement, in_cached.Texts[0], pattern, arguments);
            }
            else
            {
                arguments.push_back(Variant(in_cached.Texts[i]));
            }
        }
        for (int i = Spec::LEADING_NUMBERS; i < Spec::NUMBER_COUNT; ++i)
        {
            arguments.push_back(Variant(static_cast<unsigned short>(in_parameters.Numbers[i])));
        }
        return arguments;
    }

// The member bodies are in this source file, so both character forms of each kind must be
// instantiated here; a new kind needs its own line or its callers will not link.
#define KOLVO_CATALOG_TASK(NAME) \
    template class CatalogTask<NAME##Spec, false>; \
    template class CatalogTask<NAME##Spec, true>
    KOLVO_CATALOG_TASK(SQLTables);
    KOLVO_CATALOG_TASK(SQLTablePrivileges);
    KOLVO_CATALOG_TASK(SQLColumns);
    KOLVO_CATALOG_TASK(SQLColumnPrivileges);
    KOLVO_CATALOG_TASK(SQLForeignKeys);
    KOLVO_CATALOG_TASK(SQLPrimaryKeys);
    KOLVO_CATALOG_TASK(SQLSpecialColumns);
    KOLVO_CATALOG_TASK(SQLStatistics);
    KOLVO_CATALOG_TASK(SQLProcedures);
    KOLVO_CATALOG_TASK(SQLProcedureColumns);
#undef KOLVO_CATALOG_TASK
}
}
