/*
 * Implements the placeholder leaf, which has no state of its own: its texts come from shared
 * syntax strings, so ToString can return a reference without storing anything in the node.
 */
#include "sqlengine/parsetree/PSNullParseNode.h"

#include "sqlengine/PSSqlSyntax.h"

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    PSDataType PSNullParseNode::GetDataType() const
    {
        return PS_DT_NULL;
    }

    void PSNullParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
    {
        in_visitor.VisitNullParseNode(this);
    }

    kolvo_wstring PSNullParseNode::GetLogString() const
    {
        return PS_DT_NULL_STR();
    }

    const kolvo_wstring& PSNullParseNode::ToString() const
    {
        return PS_NULL_STR();
    }

    PSParseNode* PSNullParseNode::Clone() const
    {
        return new PSNullParseNode(*this);
    }
}
}
