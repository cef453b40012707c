/*
 * Keeps the log names of the parse node types in one constant table and hands each out through a
 * function of its own. The index enum and the text array both expand KOLVO_PS_NONTERMINAL_TYPES
 * and then add the same hand-written entries, so a name has the same position in both. The table
 * is set up at the first request for a name, and the functions return references into it.
 */
#include "sqlengine/parsetree/PSParseNodeTypes.h"

#include "sqlengine/SEConstantTable.h"

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    namespace
    {
// Uses the name alone; the other parameters are needed because the list passes four values per
// entry. An entry named N yields INDEX_N.
#define KOLVO_PS_NAME_INDEX(name, value, logName, sqlWord) INDEX_##name,
        enum NameIndex
        {
            KOLVO_PS_NONTERMINAL_TYPES(KOLVO_PS_NAME_INDEX)
            INDEX_PS_NT_INVALID,
            INDEX_PS_NT_UPDATE_SOURCE,
            INDEX_PS_DT_IDENTIFIER,
            INDEX_PS_DT_NULL,
            INDEX_PS_DT_FLAG,
            INDEX_PS_DT_SCALARORAGGRFN,
            INDEX_PS_DT_LITERAL,
            INDEX_PS_DT_PARAMETER,
            INDEX_PS_DT_INTERVAL_LITERAL,
            INDEX_PS_DT_INTERVAL_DATATYPE,
            // Must stay last: its value is then the number of names, which sizes the text array
            // and the table.
            NAME_CONSTANT_COUNT
        };
#undef KOLVO_PS_NAME_INDEX

#define KOLVO_PS_NAME_TEXT(name, value, logName, sqlWord) logName,
        // Has to follow NameIndex entry for entry. A text left out in the middle would still
        // compile, but each later name would move up by one and the last slot would be null.
        constexpr const char* s_texts[NAME_CONSTANT_COUNT] = {
            KOLVO_PS_NONTERMINAL_TYPES(KOLVO_PS_NAME_TEXT)
            "PS_NT_INVALID",
            "PS_NT_UPDATE_SOURCE",
            "PS_DT_IDENTIFIER",
            "PS_DT_NULL",
            "PS_DT_FLAG",
            "PS_DT_SCALARORAGGRFN",
            "PS_DT_LITERAL",
            "PS_DT_PARAMETER",
            "PS_DT_INTERVAL_LITERAL",
            "PS_DT_INTERVAL_DATATYPE"
        };
#undef KOLVO_PS_NAME_TEXT

        const SEConstantTable<NAME_CONSTANT_COUNT>& Table()
        {
            // Never destroyed, as every constant table (see SEConstantTable).
            static const Immortal<SEConstantTable<NAME_CONSTANT_COUNT>> table(
                [] { return new SEConstantTable<NAME_CONSTANT_COUNT>(s_texts); });
            return *table;
        }
    }

#define KOLVO_PS_NAME_DEFINE(name, value, logName, sqlWord) \
    const kolvo_wstring& name##_STR() { return Table()[INDEX_##name]; }
    KOLVO_PS_NONTERMINAL_TYPES(KOLVO_PS_NAME_DEFINE)
#undef KOLVO_PS_NAME_DEFINE

    const kolvo_wstring& PS_NT_INVALID_STR() { return Table()[INDEX_PS_NT_INVALID]; }
    const kolvo_wstring& PS_NT_UPDATE_SOURCE_STR() { return Table()[INDEX_PS_NT_UPDATE_SOURCE]; }
    const kolvo_wstring& PS_DT_IDENTIFIER_STR() { return Table()[INDEX_PS_DT_IDENTIFIER]; }
    const kolvo_wstring& PS_DT_NULL_STR() { return Table()[INDEX_PS_DT_NULL]; }
    const kolvo_wstring& PS_DT_FLAG_STR() { return Table()[INDEX_PS_DT_FLAG]; }
    const kolvo_wstring& PS_DT_SCALARORAGGRFN_STR() { return Table()[INDEX_PS_DT_SCALARORAGGRFN]; }
    const kolvo_wstring& PS_DT_LITERAL_STR() { return Table()[INDEX_PS_DT_LITERAL]; }
    const kolvo_wstring& PS_DT_PARAMETER_STR() { return Table()[INDEX_PS_DT_PARAMETER]; }
    const kolvo_wstring& PS_DT_INTERVAL_LITERAL_STR() { return Table()[INDEX_PS_DT_INTERVAL_LITERAL]; }
    const kolvo_wstring& PS_DT_INTERVAL_DATATYPE_STR() { return Table()[INDEX_PS_DT_INTERVAL_DATATYPE]; }
}
}
