#include "sqlengine/SEDefs.h"

#include "sqlengine/SEConstantTable.h"

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    namespace
    {
#define KOLVO_SE_DEFS_INDEX(name, text) INDEX_##name,
        enum DefsIndex
        {
            KOLVO_SE_DEFS_CONSTANTS(KOLVO_SE_DEFS_INDEX)
            DEFS_CONSTANT_COUNT
        };
#undef KOLVO_SE_DEFS_INDEX

#define KOLVO_SE_DEFS_TEXT(name, text) text,
        constexpr const char* s_texts[DEFS_CONSTANT_COUNT] = {
            KOLVO_SE_DEFS_CONSTANTS(KOLVO_SE_DEFS_TEXT)
        };
#undef KOLVO_SE_DEFS_TEXT

        const SEConstantTable<DEFS_CONSTANT_COUNT>& Table()
        {
            static const SEConstantTable<DEFS_CONSTANT_COUNT> table(s_texts);
            return table;
        }
    }

#define KOLVO_SE_DEFS_DEFINE(name, text) \
    const kolvo_wstring& name() { return Table()[INDEX_##name]; }
    KOLVO_SE_DEFS_CONSTANTS(KOLVO_SE_DEFS_DEFINE)
#undef KOLVO_SE_DEFS_DEFINE

    const std::wstring& SE_WHITESPACE()
    {
        static const std::wstring whitespace(L" \r\f\n\t");
        return whitespace;
    }
}
}
