// Walks a tree or a subtree in pre-order (a node before its children, the
// children from first to last) and reports the depth of every node.
#ifndef KOLVO_SQLENGINE_PSTREEWALKER_H
#define KOLVO_SQLENGINE_PSTREEWALKER_H

#include "sqlengine/parsetree/PSNodeIterator.h"

#include <deque>

namespace Kolvo
{
namespace SQLEngine
{
    class PSParseNode;

    class PSTreeWalker
    {
    public:
        // A null start node is an invalid argument.
        explicit PSTreeWalker(PSParseNode* in_start);

        bool HasMore() const { return nullptr != m_next; }

        // The depth of the next node: 0 for the start node.
        unsigned int GetNextLevel() const;

        // Hands out the next node and advances.
        PSParseNode* GetNext();

        // Drops the innermost level and returns the node that becomes next,
        // or null when the walk ends. Right after GetNext handed out a node
        // with children, this skips those children.
        PSParseNode* SkipSubTree();

    private:
        // The next child of the innermost level that has one; pops the
        // exhausted levels on the way.
        void FindNext();

        PSParseNode* m_next;
        std::deque<PSNodeIterator> m_levels;
    };
}
}

#endif
