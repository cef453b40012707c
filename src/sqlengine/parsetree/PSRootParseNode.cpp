/*
 * Frees a parse tree by going through the flat list of its nodes instead of the parent-to-child
 * links, so cleanup does not depend on the shape of the tree. SetParseNodeCollection has to hand
 * over the list before AddParseNode or RemoveParseNode can succeed.
 */
#include "sqlengine/parsetree/PSRootParseNode.h"

#include "sqlengine/errors/SEErrorHelpers.h"
#include "sqlengine/parsetree/PSParseNode.h"
#include "support/Trace.h"

#include <algorithm>

KOLVO_TRACE_FILE("sqlengine/parsetree/PSRootParseNode");

namespace Kolvo
{
namespace SQLEngine
{
    PSRootParseNode::PSRootParseNode() : m_rootNode(nullptr), m_collection(nullptr)
    {
    }

    PSRootParseNode::~PSRootParseNode()
    {
        m_rootNode = nullptr;
        if (nullptr != m_collection)
        {
            for (PSParseNode* node : *m_collection)
            {
                delete node;
            }
            delete m_collection;
        }
    }

    void PSRootParseNode::SetParseNodeCollection(std::vector<PSParseNode*>* in_collection)
    {
        m_collection = in_collection;
    }

    void PSRootParseNode::AddParseNode(PSParseNode* in_node)
    {
        if (nullptr == m_collection)
        {
            SE_THROW_INVALID_OPR("AddParseNode");
        }
        // Do not add a node that is already listed, as the destructor deletes once per entry.
        m_collection->push_back(in_node);
    }

    void PSRootParseNode::RemoveParseNode(PSParseNode* in_node)
    {
        if ((nullptr == m_collection) ||
            (std::find(m_collection->begin(), m_collection->end(), in_node) == m_collection->end()))
        {
            SE_THROW_INVALID_ARG();
        }
        // Takes out each entry of the node, since one left behind would dangle and be deleted
        // again by the destructor.
        m_collection->erase(std::remove(m_collection->begin(), m_collection->end(), in_node), m_collection->end());
        delete in_node;
    }
}
}
