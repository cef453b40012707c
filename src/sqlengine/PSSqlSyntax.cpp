#include "sqlengine/PSSqlSyntax.h"

#include "sqlengine/SEConstantTable.h"

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    namespace
    {
#define KOLVO_PS_SQL_SYNTAX_INDEX(name, text) INDEX_##name,
        enum SyntaxIndex
        {
            KOLVO_PS_SQL_SYNTAX_CONSTANTS(KOLVO_PS_SQL_SYNTAX_INDEX)
            SYNTAX_CONSTANT_COUNT
        };
#undef KOLVO_PS_SQL_SYNTAX_INDEX

#define KOLVO_PS_SQL_SYNTAX_TEXT(name, text) text,
        constexpr const char* s_texts[SYNTAX_CONSTANT_COUNT] = {
            KOLVO_PS_SQL_SYNTAX_CONSTANTS(KOLVO_PS_SQL_SYNTAX_TEXT)
        };
#undef KOLVO_PS_SQL_SYNTAX_TEXT

        const SEConstantTable<SYNTAX_CONSTANT_COUNT>& Table()
        {
            static const SEConstantTable<SYNTAX_CONSTANT_COUNT> table(s_texts);
            return table;
        }
    }

#define KOLVO_PS_SQL_SYNTAX_DEFINE(name, text) \
    const kolvo_wstring& name() { return Table()[INDEX_##name]; }
    KOLVO_PS_SQL_SYNTAX_CONSTANTS(KOLVO_PS_SQL_SYNTAX_DEFINE)
#undef KOLVO_PS_SQL_SYNTAX_DEFINE
}
}
