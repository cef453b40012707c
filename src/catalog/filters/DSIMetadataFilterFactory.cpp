/*
 * Turns the arguments of a catalog function into filters, driven by constant tables that give each
 * argument's position, the output column it tests and how it is matched.
 * PopulateDSIMetadataFilterList picks a maker by table id; the makers forward to MakeFilters,
 * which looks up the rules and has the connection's own filter factory build each filter. The
 * filters are appended in rule order to the caller's vector as raw pointers, already detached from
 * their AutoPtr, so whoever holds the vector must free them.
 */
#include "catalog/filters/DSIMetadataFilterFactory.h"

#include "catalog/filters/DSIMetadataFilter.h"
#include "dsi/exceptions/DSIException.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IMetadataFilterFactory.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("catalog/filters/DSIMetadataFilterFactory");

namespace Kolvo
{
namespace DSI
{
    using Support::AutoPtr;
    using Support::kolvo_wstring;
    using Support::Variant;

    namespace
    {
        typedef DSIMetadataFilterFactory F;

        constexpr DSIOutputMetadataColumnTag Tag(int in_tag)
        {
            return static_cast<DSIOutputMetadataColumnTag>(in_tag);
        }

        // The position is the index in the caller's argument vector and the tag is the output
        // column to test; the two often differ, as in Rule(3, 10, ...), where the fourth argument
        // tests tag 10.
        constexpr F::ArgumentRule Rule(size_t in_position, int in_tag, F::ArgumentKind in_kind)
        {
            return F::ArgumentRule{ in_position, Tag(in_tag), in_kind };
        }

        // clang-format off
        constexpr F::ArgumentRule TABLES[] = {
            Rule(0, 0, F::PATTERN_VALUE_FOR_ODBC3), Rule(1, 1, F::PATTERN_VALUE), Rule(2, 2, F::PATTERN_VALUE),
            Rule(3, 3, F::VALUE_LIST) };
        constexpr F::ArgumentRule CATALOG_ONLY[] = { Rule(0, 0, F::PATTERN_VALUE) };
        constexpr F::ArgumentRule CATALOG_SCHEMA_ONLY[] = { Rule(0, 0, F::PATTERN_VALUE), Rule(1, 1, F::PATTERN_VALUE) };
        // The first argument is ordinary here, although it is a pattern for the two lists above.
        constexpr F::ArgumentRule TABLE_PRIVILEGES[] = {
            Rule(0, 0, F::ORDINARY_ARGUMENT), Rule(1, 1, F::PATTERN_VALUE), Rule(2, 2, F::PATTERN_VALUE) };
        constexpr F::ArgumentRule COLUMNS[] = {
            Rule(0, 0, F::ORDINARY_ARGUMENT), Rule(1, 1, F::PATTERN_VALUE), Rule(2, 2, F::PATTERN_VALUE),
            Rule(3, 10, F::PATTERN_VALUE) };
        // Unlike in COLUMNS, the second and third arguments are ordinary too; the fourth alone is
        // a pattern.
        constexpr F::ArgumentRule COLUMN_PRIVILEGES[] = {
            Rule(0, 0, F::ORDINARY_ARGUMENT), Rule(1, 1, F::ORDINARY_ARGUMENT), Rule(2, 2, F::ORDINARY_ARGUMENT),
            Rule(3, 10, F::PATTERN_VALUE) };
        // Two groups of three arguments: positions 0 to 2 test tags 29 to 31, and positions 3 to 5
        // test tags 34 to 36. The tags skip 32 and 33, so they cannot be worked out from the
        // position.
        constexpr F::ArgumentRule FOREIGN_KEYS[] = {
            Rule(0, 29, F::ORDINARY_ARGUMENT), Rule(1, 30, F::ORDINARY_ARGUMENT), Rule(2, 31, F::ORDINARY_ARGUMENT),
            Rule(3, 34, F::ORDINARY_ARGUMENT), Rule(4, 35, F::ORDINARY_ARGUMENT), Rule(5, 36, F::ORDINARY_ARGUMENT) };
        // Tests tags 29 to 31, as the first half of FOREIGN_KEYS does, and not 0 to 2 as most
        // other lists do.
        constexpr F::ArgumentRule PRIMARY_KEYS[] = {
            Rule(0, 29, F::ORDINARY_ARGUMENT), Rule(1, 30, F::ORDINARY_ARGUMENT), Rule(2, 31, F::ORDINARY_ARGUMENT) };
        // Positions start at 1: the argument at index 0 gets no filter. The small integer at index
        // 4 gets one even when it is 0.
        constexpr F::ArgumentRule SPECIAL_COLUMNS[] = {
            Rule(1, 0, F::ORDINARY_ARGUMENT), Rule(2, 1, F::ORDINARY_ARGUMENT), Rule(3, 2, F::ORDINARY_ARGUMENT),
            Rule(4, 65, F::SMALL_INT) };
        constexpr F::ArgumentRule STATISTICS[] = {
            Rule(0, 0, F::ORDINARY_ARGUMENT), Rule(1, 1, F::ORDINARY_ARGUMENT), Rule(2, 2, F::ORDINARY_ARGUMENT) };
        constexpr F::ArgumentRule PROCEDURES[] = {
            Rule(0, 0, F::ORDINARY_ARGUMENT), Rule(1, 1, F::PATTERN_VALUE), Rule(2, 5, F::PATTERN_VALUE) };
        constexpr F::ArgumentRule PROCEDURE_COLUMNS[] = {
            Rule(0, 0, F::ORDINARY_ARGUMENT), Rule(1, 1, F::PATTERN_VALUE), Rule(2, 5, F::PATTERN_VALUE),
            Rule(3, 10, F::PATTERN_VALUE) };
        // A zero argument adds no filter, so the rows are not restricted by tag 15. In ODBC, 0 is
        // SQL_ALL_TYPES.
        constexpr F::ArgumentRule TYPE_INFO[] = { Rule(0, 15, F::SMALL_INT_UNLESS_ZERO) };
        // clang-format on

        struct FamilyRules
        {
            const F::ArgumentRule* m_rules;
            size_t m_count;
        };

        // Takes the count from the array's type, so a rule added to a list is counted without
        // further edits.
        template <size_t N>
        constexpr FamilyRules Rules(const F::ArgumentRule (&in_rules)[N])
        {
            return FamilyRules{ in_rules, N };
        }

        // For results without filters: the count of 0 keeps the loop in MakeFilters from touching
        // the null pointer.
        constexpr FamilyRules NONE{ nullptr, 0 };

        // By table id; the JDBC results share the rules of their ODBC kin.
        constexpr FamilyRules RULES[] = {
            Rules(TABLES), Rules(CATALOG_ONLY), NONE, NONE, Rules(TABLE_PRIVILEGES), Rules(COLUMNS),
            Rules(COLUMN_PRIVILEGES), Rules(FOREIGN_KEYS), Rules(PRIMARY_KEYS), Rules(SPECIAL_COLUMNS),
            Rules(STATISTICS), Rules(PROCEDURES), Rules(PROCEDURE_COLUMNS), Rules(TYPE_INFO),
            Rules(CATALOG_SCHEMA_ONLY), Rules(PROCEDURES), Rules(PROCEDURE_COLUMNS), Rules(COLUMNS),
        };

        // 18 entries, for ids 0 to 17. The table is indexed directly by id, so a new entry has to
        // stand at the position of its id.
        constexpr size_t TABLE_ID_COUNT = sizeof(RULES) / sizeof(RULES[0]);

        [[noreturn]] void ThrowInvalidTableId(DSIMetadataTableID in_tableId)
        {
            KOLVO_THROW(DSIException(
                kolvo_wstring(L"InvalidMetadataTableID"),
                std::vector<kolvo_wstring>(1, Support::NumberConverter::ConvertInt32ToWString(static_cast<int>(in_tableId)))));
        }

        // A missing argument reads as a null one.
        Variant Argument(const std::vector<Variant>& in_arguments, size_t in_position)
        {
            return (in_position < in_arguments.size()) ? in_arguments[in_position] : Variant();
        }

        void Append(AutoPtr<DSIMetadataFilter> in_filter, std::vector<DSIMetadataFilter*>& io_filters)
        {
            // Growing the vector first keeps the filter from leaking: if the allocation throws,
            // in_filter still owns it. The push_back after Detach then has room and does not
            // allocate.
            io_filters.reserve(io_filters.size() + 1);
            io_filters.push_back(in_filter.Detach());
        }
    }

    // The result points into constant tables and must not be freed. Null with a count of 0 stands
    // both for an unknown id and for a result that has no rules, so callers cannot tell the two
    // apart.
    const DSIMetadataFilterFactory::ArgumentRule* DSIMetadataFilterFactory::GetArgumentRules(DSIMetadataTableID in_tableId, size_t& out_count)
    {
        // The unsigned cast lets one comparison reject negative ids as well: -1 becomes a huge
        // number, far above 18.
        if (static_cast<unsigned int>(in_tableId) >= TABLE_ID_COUNT)
        {
            out_count = 0;
            return nullptr;
        }
        out_count = RULES[in_tableId].m_count;
        return RULES[in_tableId].m_rules;
    }

    void DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(
        const std::vector<Variant>& in_arguments,
        DSIMetadataTableID in_tableId,
        const kolvo_wstring& in_escapeChar,
        const kolvo_wstring& in_identifierQuoteChar,
        bool in_isMetadataID,
        bool in_isODBC3,
        std::vector<DSIMetadataFilter*>& io_filters,
        IConnection* in_connection)
    {
        KOLVO_ENTRANCE();
        // These results do not fit the common maker signature: the tables result also needs the
        // ODBC version, type info needs just the arguments, and the other two add no filters.
        switch (in_tableId)
        {
            case DSI_TABLES_METADATA:
                MakeFiltersForTablesMetadata(
                    in_arguments, in_escapeChar, in_identifierQuoteChar, in_isMetadataID, in_isODBC3, io_filters, in_connection);
                return;
            case DSI_SCHEMAONLY_METADATA:
            case DSI_TABLETYPEONLY_METADATA:
                return;
            case DSI_TYPE_INFO_METADATA:
                MakeFiltersForTypeInfoMetadata(in_arguments, io_filters, in_connection);
                return;
            default:
                break;
        }
        // The JDBC results take the rules of their ODBC kin.
        DSIMetadataTableID family = in_tableId;
        // The folded id is also what the connection's factory receives, so for a functions result
        // it sees DSI_PROCEDURES_METADATA.
        if (family == DSI_FUNCTIONS_METADATA)
        {
            family = DSI_PROCEDURES_METADATA;
        }
        else if (family == DSI_FUNCTION_COLUMNS_METADATA)
        {
            family = DSI_PROCEDURE_COLUMNS_METADATA;
        }
        else if (family == DSI_PSEUDO_COLUMNS_METADATA)
        {
            family = DSI_COLUMNS_METADATA;
        }
        switch (family)
        {
// Each name and id pair in KOLVO_FILTER_MAKERS becomes a case here and a method body further down,
// so dispatch and definitions come from the same list.
#define KOLVO_MAKE_FILTERS_CALL(name, tableId) \
    case tableId: \
        name(in_arguments, in_escapeChar, in_identifierQuoteChar, in_isMetadataID, io_filters, in_connection); \
        return;
            KOLVO_FILTER_MAKERS(KOLVO_MAKE_FILTERS_CALL)
#undef KOLVO_MAKE_FILTERS_CALL
            default:
                // Reports the id as the caller passed it, not the folded one.
                ThrowInvalidTableId(in_tableId);
        }
    }

    void DSIMetadataFilterFactory::MakeFiltersForTablesMetadata(
        const std::vector<Variant>& in_arguments,
        const kolvo_wstring& in_escapeChar,
        const kolvo_wstring& in_identifierQuoteChar,
        bool in_isMetadataID,
        bool in_isODBC3,
        std::vector<DSIMetadataFilter*>& io_filters,
        IConnection* in_connection)
    {
        MakeFilters(
            DSI_TABLES_METADATA, in_arguments, in_escapeChar, in_identifierQuoteChar, in_isMetadataID, in_isODBC3, io_filters, in_connection);
    }

// The fixed true is the ODBC 3 flag. It has no effect on these families: the one kind that depends
// on it, PATTERN_VALUE_FOR_ODBC3, occurs in TABLES alone.
#define KOLVO_MAKE_FILTERS_DEFINITION(name, family) \
    void DSIMetadataFilterFactory::name( \
        const std::vector<Variant>& in_arguments, \
        const kolvo_wstring& in_escapeChar, \
        const kolvo_wstring& in_identifierQuoteChar, \
        bool in_isMetadataID, \
        std::vector<DSIMetadataFilter*>& io_filters, \
        IConnection* in_connection) \
    { \
        MakeFilters(family, in_arguments, in_escapeChar, in_identifierQuoteChar, in_isMetadataID, true, io_filters, in_connection); \
    }

    KOLVO_FILTER_MAKERS(KOLVO_MAKE_FILTERS_DEFINITION)
#undef KOLVO_MAKE_FILTERS_DEFINITION

    void DSIMetadataFilterFactory::MakeFiltersForTypeInfoMetadata(
        const std::vector<Variant>& in_arguments, std::vector<DSIMetadataFilter*>& io_filters, IConnection* in_connection)
    {
        // Fills the escape and quote parameters, which go unread because the single type info rule
        // is a small integer and skips the text branches.
        const kolvo_wstring none;
        MakeFilters(DSI_TYPE_INFO_METADATA, in_arguments, none, none, false, true, io_filters, in_connection);
    }

    // Walks the family's rules and appends at most one filter for each. For COLUMNS without the
    // metadata id flag, argument 0 gives an ordinary filter on tag 0, and arguments 1, 2 and 3
    // give pattern filters on tags 1, 2 and 10; with the flag, all four become identifier filters.
    // If something throws midway, the filters already appended stay in io_filters.
    void DSIMetadataFilterFactory::MakeFilters(
        DSIMetadataTableID in_family,
        const std::vector<Variant>& in_arguments,
        const kolvo_wstring& in_escapeChar,
        const kolvo_wstring& in_identifierQuoteChar,
        bool in_isMetadataID,
        bool in_isODBC3,
        std::vector<DSIMetadataFilter*>& io_filters,
        IConnection* in_connection)
    {
        KOLVO_ENTRANCE();
        const DSIMetadataTableID family = in_family;
        size_t count = 0;
        const ArgumentRule* rules = GetArgumentRules(family, count);
        // Dereferenced without a check, so a connection is required even for a family with no
        // rules.
        IMetadataFilterFactory* factory = in_connection->GetMetadataFilterFactory();
        for (size_t i = 0; i < count; ++i)
        {
            const ArgumentRule& rule = rules[i];
            const Variant argument = Argument(in_arguments, rule.m_position);
            if ((rule.m_kind == SMALL_INT) || (rule.m_kind == SMALL_INT_UNLESS_ZERO))
            {
                const short value = argument.GetInt16Value();
                // SMALL_INT filters on zero like on any other number; SMALL_INT_UNLESS_ZERO takes
                // zero to mean no restriction.
                if ((rule.m_kind == SMALL_INT) || (value != 0))
                {
                    Append(factory->CreateSmallIntFilter(family, rule.m_tag, value), io_filters);
                }
                continue;
            }
            const kolvo_wstring value = argument.GetWStringValue();
            AutoPtr<DSIMetadataFilter> filter;
            // Tested before the metadata id flag, so a value list stays a list even when the other
            // text arguments are treated as identifiers.
            if (rule.m_kind == VALUE_LIST)
            {
                filter = factory->CreateValueListFilter(value, in_escapeChar, in_identifierQuoteChar, family, rule.m_tag, true);
            }
            else if (in_isMetadataID)
            {
                // The flag overrides the rule's kind: pattern and ordinary arguments alike become
                // identifiers.
                filter = factory->CreateIdentifierFilter(value, in_escapeChar, in_identifierQuoteChar, family, rule.m_tag, true);
            }
            else if ((rule.m_kind == PATTERN_VALUE) || ((rule.m_kind == PATTERN_VALUE_FOR_ODBC3) && in_isODBC3))
            {
                filter = factory->CreatePatternValueFilter(value, in_escapeChar, in_identifierQuoteChar, family, rule.m_tag, true);
            }
            else
            {
                // Reached by ordinary arguments and, under ODBC 2, by the first argument of
                // TABLES, which is a pattern only for ODBC 3.
                filter = factory->CreateOrdinaryFilter(value, in_escapeChar, in_identifierQuoteChar, family, rule.m_tag, true);
            }
            Append(std::move(filter), io_filters);
        }
    }
}
}
