// A writer of parse trees as SQL text.
#ifndef KOLVO_SQLENGINE_ISQLGENERATOR_H
#define KOLVO_SQLENGINE_ISQLGENERATOR_H

#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace SQLEngine
{
    class PSParseNode;
    class PSRootParseNode;

    class ISqlGenerator
    {
    public:
        virtual ~ISqlGenerator() = default;

        // The statement of the tree given to SetRootNode.
        virtual Kolvo::Support::kolvo_wstring GenerateSqlStatement() = 0;

        // Borrowed: the tree must outlive the calls that use it.
        virtual void SetRootNode(PSRootParseNode* in_rootNode) = 0;

        // Any sub-tree that a statement may contain.
        virtual Kolvo::Support::kolvo_wstring GenerateSqlFragment(PSParseNode* in_node) = 0;
    };
}
}

#endif
