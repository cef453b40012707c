// Walks the children of one node from first to last. The count is read at
// every call, so children appended during the walk are visited too.
#ifndef KOLVO_SQLENGINE_PSNODEITERATOR_H
#define KOLVO_SQLENGINE_PSNODEITERATOR_H

#include <cstddef>

namespace Kolvo
{
namespace SQLEngine
{
    class PSParseNode;

    class PSNodeIterator
    {
    public:
        // A null node is an invalid argument.
        explicit PSNodeIterator(PSParseNode* in_node);

        bool HasMore() const;

        // The next child; invalid operation past the end.
        PSParseNode* GetNext();

    private:
        size_t m_position;
        PSParseNode* m_node;
    };
}
}

#endif
