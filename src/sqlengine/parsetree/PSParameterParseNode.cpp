/*
 * Implements the parameter leaf, whose index and default-value flag are fixed at construction.
 * ToString gives the same text for each parameter, so code that has to tell two apart must use
 * GetIndex.
 */
#include "sqlengine/parsetree/PSParameterParseNode.h"

#include "sqlengine/PSSqlSyntax.h"
#include "sqlengine/SETextHelpers.h"
#include "support/NumberConverter.h"

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    PSParameterParseNode::PSParameterParseNode(uint16_t in_index, bool in_isDefaultValue) :
        m_index(in_index),
        m_isDefaultValue(in_isDefaultValue)
    {
    }

    PSDataType PSParameterParseNode::GetDataType() const
    {
        return PS_DT_PARAMETER;
    }

    void PSParameterParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
    {
        in_visitor.VisitParameterParseNode(this);
    }

    kolvo_wstring PSParameterParseNode::GetLogString() const
    {
        // For index 3 the line ends in ": 3". The default-value flag is not shown, so
        // IsDefaultValue is needed to see it.
        return PS_DT_PARAMETER_STR() + SEUtf8(": ") + NumberConverter::ConvertUInt16ToWString(m_index);
    }

    const kolvo_wstring& PSParameterParseNode::ToString() const
    {
        return PS_PARAMETER_STR();
    }

    PSParseNode* PSParameterParseNode::Clone() const
    {
        return new PSParameterParseNode(*this);
    }

    uint16_t PSParameterParseNode::GetIndex() const
    {
        return m_index;
    }

    bool PSParameterParseNode::IsDefaultValue() const
    {
        return m_isDefaultValue;
    }
}
}
