// A dynamic parameter "?", numbered in order of appearance; or the default
// value that stands for an omitted procedure argument.
#ifndef KOLVO_SQLENGINE_PSPARAMETERPARSENODE_H
#define KOLVO_SQLENGINE_PSPARAMETERPARSENODE_H

#include "sqlengine/parsetree/PSParseNode.h"

#include <cstdint>

namespace Kolvo
{
namespace SQLEngine
{
    class PSParameterParseNode : public PSParseNode
    {
    public:
        PSParameterParseNode(uint16_t in_index, bool in_isDefaultValue);
        PSParameterParseNode(const PSParameterParseNode& in_other) = default;

        PSDataType GetDataType() const override;
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        Kolvo::Support::kolvo_wstring GetLogString() const override;

        // "?".
        const Kolvo::Support::kolvo_wstring& ToString() const override;

        PSParseNode* Clone() const override;

        virtual uint16_t GetIndex() const;
        virtual bool IsDefaultValue() const;

    private:
        uint16_t m_index;
        bool m_isDefaultValue;
    };
}
}

#endif
