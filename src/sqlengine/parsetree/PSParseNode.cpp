/*
 * Supplies the defaults that parse node classes inherit, which are those of a leaf: no children
 * and an empty log line. Operations that suit only some kinds of node throw an invalid-operation
 * error here, so a class that supports one has to override it. A child count of 0 lets generic
 * code such as PSTreeWalker pass over a leaf without asking for its kind.
 */
#include "sqlengine/parsetree/PSParseNode.h"

#include "sqlengine/PSSqlSyntax.h"
#include "sqlengine/errors/SEErrorHelpers.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("sqlengine/parsetree/PSParseNode");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    PSParseNode::PSParseNode() = default;

    // The defaulted copy constructors behind Clone, such as that of PSScalarOrAggrFnParseNode,
    // rely on this one to carry the text over.
    PSParseNode::PSParseNode(const PSParseNode& in_other) : m_string(in_other.m_string)
    {
    }

    PSParseNode::~PSParseNode() = default;

    PSParseNode* PSParseNode::AddChild(PSParseNode*)
    {
        SE_THROW_INVALID_OPR("AddChild");
    }

    PSParseNode* PSParseNode::AddChildren(PSParseNode*)
    {
        SE_THROW_INVALID_OPR("AddChildren");
    }

    size_t PSParseNode::GetChildCount() const
    {
        return 0;
    }

    PSParseNode* PSParseNode::GetChild(size_t) const
    {
        SE_THROW_INVALID_ARG();
    }

    void PSParseNode::SetChild(size_t, PSParseNode*)
    {
        SE_THROW_INVALID_OPR("SetChild");
    }

    PSParseNode* PSParseNode::TakeChild(size_t)
    {
        SE_THROW_INVALID_OPR("TakeChild");
    }

    PSFlagValue PSParseNode::GetFlagValue() const
    {
        SE_THROW_INVALID_OPR("GetFlagValue");
    }

    PSIntervalDataType PSParseNode::GetIntervalDataType() const
    {
        SE_THROW_INVALID_OPR("GetIntervalDataType");
    }

    PSLiteralType PSParseNode::GetLiteralType() const
    {
        SE_THROW_INVALID_OPR("GetLiteralType");
    }

    kolvo_wstring PSParseNode::GetLogString() const
    {
        return PS_EMPTY_STR();
    }

    PSNonTerminalType PSParseNode::GetNonTerminalType() const
    {
        SE_THROW_INVALID_OPR("GetNonTerminalType");
    }

    // The reference is to the member itself, so a later SetString changes what the caller sees
    // through it.
    const kolvo_wstring& PSParseNode::ToString() const
    {
        return m_string;
    }

    void PSParseNode::SetString(const kolvo_wstring& in_string)
    {
        m_string = in_string;
    }

    PSNonTerminalParseNode* PSParseNode::GetAsNonTerminalParseNode()
    {
        SE_THROW_INVALID_OPR("GetAsNonTerminalParseNode");
    }

    PSNodeIterator PSParseNode::GetChildren()
    {
        return PSNodeIterator(this);
    }
}
}
