// The way into the SQL front end: the text of one statement becomes a parse
// tree, checked against the connection's limits.
#ifndef KOLVO_SQLENGINE_PSPARSER_H
#define KOLVO_SQLENGINE_PSPARSER_H

#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace DSI
{
    class IConnection;
}

namespace SQLEngine
{
    class PSRootParseNode;

    class PSParser
    {
    public:
        PSParser() = default;
        ~PSParser() = default;

        // The tree of the statement, owned by the caller. Every failure (a
        // syntax error, an exceeded limit, a reserved word, ...) reaches the
        // caller as an exception, and nothing of the parse is left behind.
        // The driver never skips the limits.
        static PSRootParseNode* Parse(
            Kolvo::DSI::IConnection* in_connection,
            const Kolvo::Support::kolvo_wstring& in_statement,
            bool in_skipLimits);
    };
}
}

#endif
