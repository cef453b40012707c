/*
 * Implements the leaf node for the name of a called function, which serves both as the node's text
 * and as the tail of its log line.
 */
#include "sqlengine/parsetree/PSScalarOrAggrFnParseNode.h"

#include "sqlengine/SETextHelpers.h"

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    PSScalarOrAggrFnParseNode::PSScalarOrAggrFnParseNode(const kolvo_wstring& in_functionName, bool in_isQuoted) :
        m_functionName(in_functionName), m_isQuoted(in_isQuoted)
    {
    }

    PSDataType PSScalarOrAggrFnParseNode::GetDataType() const
    {
        return PS_DT_SCALARORAGGRFN;
    }

    void PSScalarOrAggrFnParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
    {
        in_visitor.VisitScalarOrAggrFnParseNode(this);
    }

    kolvo_wstring PSScalarOrAggrFnParseNode::GetLogString() const
    {
        // A function named COUNT is logged as PS_DT_SCALARORAGGRFN: COUNT, whether or not the name
        // was quoted.
        return PS_DT_SCALARORAGGRFN_STR() + SEUtf8(": ") + m_functionName;
    }

    const kolvo_wstring& PSScalarOrAggrFnParseNode::ToString() const
    {
        return m_functionName;
    }

    PSParseNode* PSScalarOrAggrFnParseNode::Clone() const
    {
        return new PSScalarOrAggrFnParseNode(*this);
    }
}
}
