/*
 * Defines the accessors of the KOLVO_SE_DEFS_CONSTANTS list and a shared, never-destroyed string
 * of five whitespace characters.
 */
#include "sqlengine/SEDefs.h"

#include "sqlengine/SEConstantTable.h"
#include "support/Immortal.h"

namespace Kolvo
{
namespace SQLEngine
{
    KOLVO_SE_DEFINE_CONSTANTS(KOLVO_SE_DEFS_CONSTANTS)

    const std::wstring& SE_WHITESPACE()
    {
        static const Support::Immortal<std::wstring> whitespace([] { return new std::wstring(L" \r\f\n\t"); });
        return *whitespace;
    }
}
}
