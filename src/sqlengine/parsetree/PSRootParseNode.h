// Owns every node of one parse tree: the collection that the tree builder
// filled, in creation order, and the borrowed top node.
#ifndef KOLVO_SQLENGINE_PSROOTPARSENODE_H
#define KOLVO_SQLENGINE_PSROOTPARSENODE_H

#include <vector>

namespace Kolvo
{
namespace SQLEngine
{
    class PSParseNode;

    class PSRootParseNode
    {
    public:
        PSRootParseNode();

        // Deletes every node of the collection once, then the collection.
        ~PSRootParseNode();

        PSRootParseNode(const PSRootParseNode&) = delete;
        PSRootParseNode& operator=(const PSRootParseNode&) = delete;

        void SetRootNode(PSParseNode* in_node) { m_rootNode = in_node; }
        PSParseNode* GetRootNode() const { return m_rootNode; }

        // Takes ownership of the collection and of every node in it.
        void SetParseNodeCollection(std::vector<PSParseNode*>* in_collection);

        // Appends a node; the collection must have been set.
        void AddParseNode(PSParseNode* in_node);

        // Drops every entry of the node and deletes it once; invalid argument
        // when it is not in the collection.
        void RemoveParseNode(PSParseNode* in_node);

    private:
        PSParseNode* m_rootNode;
        std::vector<PSParseNode*>* m_collection;
    };
}
}

#endif
