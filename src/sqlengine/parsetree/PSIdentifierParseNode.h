// An identifier; the node text is the identifier without its delimiters.
#ifndef KOLVO_SQLENGINE_PSIDENTIFIERPARSENODE_H
#define KOLVO_SQLENGINE_PSIDENTIFIERPARSENODE_H

#include "sqlengine/parsetree/PSParseNode.h"

namespace Kolvo
{
namespace SQLEngine
{
    class PSIdentifierParseNode : public PSParseNode
    {
    public:
        PSIdentifierParseNode(const Kolvo::Support::kolvo_wstring& in_text, bool in_isQuoted);
        PSIdentifierParseNode(const PSIdentifierParseNode& in_other);

        PSDataType GetDataType() const override;
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        Kolvo::Support::kolvo_wstring GetLogString() const override;
        PSParseNode* Clone() const override;

        // Written as a quoted (delimited) identifier.
        bool IsQuoted() const { return m_isQuoted; }

    private:
        bool m_isQuoted;
    };
}
}

#endif
