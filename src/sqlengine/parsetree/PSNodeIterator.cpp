/*
 * Steps an index over a node's children through GetChildCount and GetChild. The iterator keeps a
 * plain pointer, so the node must outlive it.
 */
#include "sqlengine/parsetree/PSNodeIterator.h"

#include "sqlengine/errors/SEErrorHelpers.h"
#include "sqlengine/parsetree/PSParseNode.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("sqlengine/parsetree/PSNodeIterator");

namespace Kolvo
{
namespace SQLEngine
{
    PSNodeIterator::PSNodeIterator(PSParseNode* in_node) : m_position(0), m_node(in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
    }

    bool PSNodeIterator::HasMore() const
    {
        return m_position < m_node->GetChildCount();
    }

    PSParseNode* PSNodeIterator::GetNext()
    {
        if (m_position >= m_node->GetChildCount())
        {
            SE_THROW_INVALID_OPR("GetNext");
        }
        // With two children the calls return index 0 and then 1; a third call throws above.
        return m_node->GetChild(m_position++);
    }
}
}
