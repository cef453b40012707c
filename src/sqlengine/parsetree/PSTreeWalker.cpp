/*
 * Produces the pre-order walk without recursion, from a stack of child iterators in m_levels and a
 * node fetched in advance in m_next. As the coming node is already known when GetNext returns, the
 * size of the stack is the depth of that node.
 */
#include "sqlengine/parsetree/PSTreeWalker.h"

#include "sqlengine/errors/SEErrorHelpers.h"
#include "sqlengine/parsetree/PSParseNode.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("sqlengine/parsetree/PSTreeWalker");

namespace Kolvo
{
namespace SQLEngine
{
    PSTreeWalker::PSTreeWalker(PSParseNode* in_start) : m_next(in_start)
    {
        if (nullptr == in_start)
        {
            SE_THROW_INVALID_ARG();
        }
    }

    unsigned int PSTreeWalker::GetNextLevel() const
    {
        if (nullptr == m_next)
        {
            SE_THROW_INVALID_OPR("GetNextLevel");
        }
        return static_cast<unsigned int>(m_levels.size());
    }

    PSParseNode* PSTreeWalker::GetNext()
    {
        if (nullptr == m_next)
        {
            SE_THROW_INVALID_OPR("GetNext");
        }
        PSParseNode* node = m_next;
        if (node->GetChildCount() > 0)
        {
            // Pushed before FindNext runs, so that the first child comes ahead of the node's own
            // siblings.
            m_levels.push_back(node->GetChildren());
        }
        FindNext();
        return node;
    }

    PSParseNode* PSTreeWalker::SkipSubTree()
    {
        m_next = nullptr;
        if (m_levels.empty())
        {
            return nullptr;
        }
        m_levels.pop_back();
        if (!m_levels.empty() && m_levels.back().HasMore())
        {
            m_next = m_levels.back().GetNext();
        }
        return m_next;
    }

    void PSTreeWalker::FindNext()
    {
        m_next = nullptr;
        // With a root A over B and D, and C under B, handing out C pops B's used-up level and
        // finds D, so the depth goes from 2 to 1.
        while (!m_levels.empty())
        {
            if (m_levels.back().HasMore())
            {
                m_next = m_levels.back().GetNext();
                return;
            }
            m_levels.pop_back();
        }
    }
}
}
