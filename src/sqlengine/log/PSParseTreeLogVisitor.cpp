/*
 * Turns a parse tree into indented DEBUG lines. Dump keeps the nodes still to be visited on a
 * stack of its own; each node it pops calls back into a Visit method, and those all end in
 * WriteLogString. That method writes the line at m_indent and then works out the depth of the node
 * that follows, so nodes must arrive in pre-order, one call per node, or the depths drift.
 */
#include "sqlengine/log/PSParseTreeLogVisitor.h"

#include "sqlengine/SETextHelpers.h"
#include "sqlengine/errors/SEErrorHelpers.h"
#include "sqlengine/parsetree/PSFlagParseNode.h"
#include "sqlengine/parsetree/PSIdentifierParseNode.h"
#include "sqlengine/parsetree/PSIntervalDataTypeParseNode.h"
#include "sqlengine/parsetree/PSIntervalLiteralParseNode.h"
#include "sqlengine/parsetree/PSLiteralParseNode.h"
#include "sqlengine/parsetree/PSNonTerminalParseNode.h"
#include "sqlengine/parsetree/PSNullParseNode.h"
#include "sqlengine/parsetree/PSParameterParseNode.h"
#include "sqlengine/parsetree/PSScalarOrAggrFnParseNode.h"
#include "support/ILogger.h"
#include "support/Trace.h"

#include <algorithm>
#include <climits>
#include <string>

KOLVO_TRACE_FILE("sqlengine/log/PSParseTreeLogVisitor");

namespace Kolvo
{
namespace SQLEngine
{
    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::SQLEngine";
        const size_t BLANKS_PER_LEVEL = 4;
    }

    // The single 0 in the pending list is there for the last leaf of a walk to take, which brings
    // the depth back to 0.
    PSParseTreeLogVisitor::PSParseTreeLogVisitor(Kolvo::Support::ILogger* in_log) :
        m_log(in_log), m_indent(0), m_pendingIndents(1, 0)
    {
        if (nullptr == in_log)
        {
            SE_THROW_INVALID_ARG();
        }
    }

    // Every node writes its own line, whatever its class.
#define KOLVO_PS_LOG_VISIT(operation, nodeClass) \
    void PSParseTreeLogVisitor::operation(nodeClass* in_node) \
    { \
        WriteLogString(in_node); \
    }
    KOLVO_PS_LOG_VISIT(VisitNonTerminalParseNode, PSNonTerminalParseNode)
    KOLVO_PS_LOG_VISIT(VisitNullParseNode, PSNullParseNode)
    KOLVO_PS_LOG_VISIT(VisitFlagParseNode, PSFlagParseNode)
    KOLVO_PS_LOG_VISIT(VisitIdentifierParseNode, PSIdentifierParseNode)
    KOLVO_PS_LOG_VISIT(VisitParameterParseNode, PSParameterParseNode)
    KOLVO_PS_LOG_VISIT(VisitLiteralParseNode, PSLiteralParseNode)
    KOLVO_PS_LOG_VISIT(VisitIntervalLiteralParseNode, PSIntervalLiteralParseNode)
    KOLVO_PS_LOG_VISIT(VisitIntervalDataTypeParseNode, PSIntervalDataTypeParseNode)
    KOLVO_PS_LOG_VISIT(VisitScalarOrAggrFnParseNode, PSScalarOrAggrFnParseNode)
#undef KOLVO_PS_LOG_VISIT

    void PSParseTreeLogVisitor::WriteLogString(PSParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        // The blanks are the field width, never built: a chain of one
        // operator is a level per operand. The text is data, never a
        // format: node texts hold percent signs.
        const int blanks = static_cast<int>(std::min<size_t>(m_indent * BLANKS_PER_LEVEL, INT_MAX));
        // The temporary string from SEToUtf8 lives until the end of this statement, so its c_str()
        // stays valid through the call.
        m_log->LogDebug(LOG_NAMESPACE, "PSParseTreeLogVisitor", "WriteLogString", "%*s%s", blanks, "",
            SEToUtf8(in_node->GetLogString()).c_str());

        const size_t childCount = in_node->GetChildCount();
        // A nonterminal without children counts as a leaf; the test also keeps childCount - 1 from
        // wrapping round.
        if ((PS_DT_NONTERMINAL == in_node->GetDataType()) && (childCount > 0))
        {
            ++m_indent;
            // The first child takes m_indent itself, so only its siblings need an entry. For a
            // root with children A and B, where A has two leaves, the list grows from 0 to 0 1 to
            // 0 1 2; A's leaves take off the 2 and the 1, and B, written at depth 1, takes the 0.
            m_pendingIndents.insert(m_pendingIndents.end(), childCount - 1, m_indent);
        }
        else if (!m_pendingIndents.empty())
        {
            m_indent = m_pendingIndents.back();
            m_pendingIndents.pop_back();
        }
    }

    void PSParseTreeLogVisitor::Dump(PSParseNode* in_node)
    {
        KOLVO_ENTRANCE();
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        // Starts afresh, since a walk that ended in an exception leaves its depths behind.
        m_indent = 0;
        m_pendingIndents.assign(1, 0);
        std::vector<PSParseNode*> nodes(1, in_node);
        while (!nodes.empty())
        {
            PSParseNode* node = nodes.back();
            nodes.pop_back();
            node->AcceptVisitor(*this);
            // Must agree with the test in WriteLogString: children pushed here without depth
            // entries there would be written at the wrong depth.
            if (PS_DT_NONTERMINAL == node->GetDataType())
            {
                // Last child first, so that the first child comes next.
                for (size_t i = node->GetChildCount(); i > 0; --i)
                {
                    nodes.push_back(node->GetChild(i - 1));
                }
            }
        }
    }
}
}
