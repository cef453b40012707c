#include "sqlengine/SEDefs.h"

#include "sqlengine/SEConstantTable.h"

namespace Kolvo
{
namespace SQLEngine
{
    KOLVO_SE_DEFINE_CONSTANTS(KOLVO_SE_DEFS_CONSTANTS)

    const std::wstring& SE_WHITESPACE()
    {
        static const std::wstring whitespace(L" \r\f\n\t");
        return whitespace;
    }
}
}
