/*
 * Represents a leaf of the parse tree that holds one fixed choice, such as ASC or DISTINCT, along
 * with the non-terminal type telling which construct the choice belongs to. Both values are set at
 * construction, and no method here changes them. The text is not stored: it is looked up from the
 * flag value when asked for, and some values have none.
 */
#include "sqlengine/parsetree/PSFlagParseNode.h"

#include "sqlengine/PSSqlSyntax.h"
#include "sqlengine/SEDefs.h"
#include "sqlengine/errors/SEErrorHelpers.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("sqlengine/parsetree/PSFlagParseNode");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    namespace
    {
        // A pointer to a function that returns the text, so the lookup can answer null for a value
        // without text and the constant is fetched only when called.
        typedef const kolvo_wstring& (*TextConstant)();

        // The text of each flag value, null where a value has none.
        TextConstant GetFlagText(PSFlagValue in_value)
        {
            switch (in_value)
            {
                case PS_FV_ALL: return &PS_ALL_STR;
                case PS_FV_AND: return &PS_AND_STR;
                case PS_FV_ANY: return &PS_ANY_STR;
                case PS_FV_AS: return &PS_AS_STR;
                case PS_FV_ASC: return &PS_ASC_STR;
                case PS_FV_DEFAULT: return &PS_DEFAULT_STR;
                case PS_FV_DELETE: return &PS_DELETE_STR;
                case PS_FV_DESC: return &PS_DESC_STR;
                case PS_FV_DISTINCT: return &PS_DISTINCT_STR;
                case PS_FV_IS: return &PS_IS_STR;
                case PS_FV_NOT: return &PS_NOT_STR;
                case PS_FV_NOT_NULL: return &PS_NOTNULL_STR;
                case PS_FV_NULL: return &PS_NULL_STR;
                case PS_FV_OR: return &PS_OR_STR;
                case PS_FV_PRIMARY_KEY: return &PS_PRIMARY_KEY_STR;
                case PS_FV_RETURN_VALUE: return &PS_RETURNVAL_STR;
                case PS_FV_SELECT: return &PS_SELECT_STR;
                case PS_FV_STAR: return &PS_STAR_STR;
                case PS_FV_UNIQUE: return &PS_UNIQUE_STR;
                case PS_FV_USER: return &SE_USER_STR;
                // These values are valid in a node but have no text; they share the null result,
                // which ToString turns into an exception.
                case PS_FV_ALL_PRIVILEGES:
                case PS_FV_CASCADE:
                case PS_FV_PUBLIC:
                case PS_FV_RESTRICT:
                case PS_FV_USAGE:
                    break;
            }
            return nullptr;
        }
    }

    PSFlagParseNode::PSFlagParseNode(PSNonTerminalType in_type, PSFlagValue in_value) :
        m_value(in_value),
        m_type(in_type)
    {
    }

    PSDataType PSFlagParseNode::GetDataType() const
    {
        return PS_DT_FLAG;
    }

    void PSFlagParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
    {
        in_visitor.VisitFlagParseNode(this);
    }

    PSFlagValue PSFlagParseNode::GetFlagValue() const
    {
        return m_value;
    }

    PSNonTerminalType PSFlagParseNode::GetNonTerminalType() const
    {
        return m_type;
    }

    kolvo_wstring PSFlagParseNode::GetLogString() const
    {
        // Built on ToString, so logging a node with a flag such as PS_FV_CASCADE throws as well.
        return PS_DT_FLAG_STR() + SEUtf8(": ") + ToString();
    }

    const kolvo_wstring& PSFlagParseNode::ToString() const
    {
        TextConstant text = GetFlagText(m_value);
        if (nullptr == text)
        {
            // Has to leave the method, since the call below would otherwise go through a null
            // pointer.
            SE_THROW_INVALID_ARG();
        }
        // A reference to the shared constant, not to anything in the node, so it does not depend
        // on the node's lifetime.
        return text();
    }

    PSParseNode* PSFlagParseNode::Clone() const
    {
        // The caller owns the copy; nothing here enters it in a builder's collection.
        return new PSFlagParseNode(*this);
    }
}
}
