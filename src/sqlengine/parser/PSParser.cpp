/*
 * Puts a limit checker and a tree builder on the stack and lets the builder run the parse. The
 * checker is made first because the builder keeps its address, so it also outlives the builder.
 */
#include "sqlengine/parser/PSParser.h"

#include "sqlengine/parser/PSLimitChecker.h"
#include "sqlengine/parser/PSParseTreeBuilder.h"
#include "sqlengine/parsetree/PSNonTerminalParseNode.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("sqlengine/parser/PSParser");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    PSRootParseNode* PSParser::Parse(
        Kolvo::DSI::IConnection* in_connection, const kolvo_wstring& in_statement, bool in_skipLimits)
    {
        KOLVO_ENTRANCE();
        // Done on each call, before the parse can make its first node.
        PSNonTerminalParseNode::InitializeMaps();

        // Vendor escapes are always on; the builder goes before the checker.
        PSLimitChecker checker(in_connection, true, in_skipLimits);
        PSParseTreeBuilder builder(&checker, in_statement);
        return builder.BuildParseTree();
    }
}
}
