// Writes a parse tree as an indented outline, one line per node in pre-order:
// four blanks per level below the top node, then the node's log string. The
// walk is a loop over a stack, not a recursion, so deep trees cannot exhaust
// the thread's stack.
#ifndef KOLVO_SQLENGINE_PSPARSETREELOGVISITOR_H
#define KOLVO_SQLENGINE_PSPARSETREELOGVISITOR_H

#include "sqlengine/parsetree/IParseTreeVisitor.h"

#include <cstddef>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class ILogger;
}

namespace SQLEngine
{
    class PSParseNode;

    class PSParseTreeLogVisitor : public IParseTreeVisitor
    {
    public:
        // Borrows the log; each line is written at DEBUG.
        explicit PSParseTreeLogVisitor(Kolvo::Support::ILogger* in_log);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
        void VisitNullParseNode(PSNullParseNode* in_node) override;
        void VisitFlagParseNode(PSFlagParseNode* in_node) override;
        void VisitIdentifierParseNode(PSIdentifierParseNode* in_node) override;
        void VisitParameterParseNode(PSParameterParseNode* in_node) override;
        void VisitLiteralParseNode(PSLiteralParseNode* in_node) override;
        void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node) override;
        void VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node) override;
        void VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node) override;

        // Writes the node's line, then moves the depth on to the next node
        // of the walk.
        virtual void WriteLogString(PSParseNode* in_node);

        // Writes the sub-tree under the node, the node included. Invalid
        // argument for a null node; a node whose log string fails stops the
        // walk there, the lines before it written.
        void Dump(PSParseNode* in_node);

    private:
        Kolvo::Support::ILogger* m_log;
        // As deep as the tree goes: a long chain of one operator is a
        // level per operand.
        size_t m_indent;
        // The depths of the siblings still to be written.
        std::vector<size_t> m_pendingIndents;
    };
}
}

#endif
