// The first error of one parse, as the parse-tree builder records it.
#ifndef KOLVO_SQLENGINE_PSERRORINFO_H
#define KOLVO_SQLENGINE_PSERRORINFO_H

#include "support/kolvo_wstring.h"

#include <cstdint>
#include <vector>

namespace Kolvo
{
namespace SQLEngine
{
    struct PSErrorInfo
    {
        // An error was reported.
        bool m_hasError = false;
        // A key set by a grammar action; empty otherwise.
        Kolvo::Support::kolvo_wstring m_msgKey;
        std::vector<Kolvo::Support::kolvo_wstring> m_msgParams;
        // The parser's own message ("syntax error", "memory exhausted").
        bool m_isMsgSet = false;
        Kolvo::Support::kolvo_wstring m_parserMsg;
        // Last column of the token at which the parser stopped; -1 when a key
        // was set.
        int32_t m_errorColumn = 0;
    };
}
}

#endif
