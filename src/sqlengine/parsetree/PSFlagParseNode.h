// A keyword or option that was written (ASC, DISTINCT, NOT, ...), with the
// construct it qualifies.
#ifndef KOLVO_SQLENGINE_PSFLAGPARSENODE_H
#define KOLVO_SQLENGINE_PSFLAGPARSENODE_H

#include "sqlengine/parsetree/PSParseNode.h"

namespace Kolvo
{
namespace SQLEngine
{
    class PSFlagParseNode : public PSParseNode
    {
    public:
        PSFlagParseNode(PSNonTerminalType in_type, PSFlagValue in_value);
        PSFlagParseNode(const PSFlagParseNode& in_other) = default;

        PSDataType GetDataType() const override;
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        PSFlagValue GetFlagValue() const override;
        PSNonTerminalType GetNonTerminalType() const override;
        Kolvo::Support::kolvo_wstring GetLogString() const override;

        // The flag's text; invalid argument for a value without one.
        const Kolvo::Support::kolvo_wstring& ToString() const override;

        PSParseNode* Clone() const override;

    private:
        PSFlagValue m_value;
        PSNonTerminalType m_type;
    };
}
}

#endif
