// The name of a called function, as written for an identifier and in upper
// case for the keyword functions; a delimited name is marked as quoted.
#ifndef KOLVO_SQLENGINE_PSSCALARORAGGRFNPARSENODE_H
#define KOLVO_SQLENGINE_PSSCALARORAGGRFNPARSENODE_H

#include "sqlengine/parsetree/PSParseNode.h"

namespace Kolvo
{
namespace SQLEngine
{
    class PSScalarOrAggrFnParseNode : public PSParseNode
    {
    public:
        explicit PSScalarOrAggrFnParseNode(const Kolvo::Support::kolvo_wstring& in_functionName, bool in_isQuoted = false);
        PSScalarOrAggrFnParseNode(const PSScalarOrAggrFnParseNode& in_other) = default;

        PSDataType GetDataType() const override;
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        Kolvo::Support::kolvo_wstring GetLogString() const override;

        // The function name.
        const Kolvo::Support::kolvo_wstring& ToString() const override;

        PSParseNode* Clone() const override;

        // The statement wrote the name as a delimited identifier.
        bool IsQuoted() const { return m_isQuoted; }

    private:
        Kolvo::Support::kolvo_wstring m_functionName;
        bool m_isQuoted;
    };
}
}

#endif
