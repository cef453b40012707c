/*
 * Overrides three steps of the base generator, which writes a parse tree out as SQL text. Each
 * override first looks at the shape of the node and leaves what it does not recognise to the
 * base's method of the same name. The class keeps no state of its own, and the helpers only read
 * the tree.
 */
#include "datastore/QXPSSql92Generator.h"

#include "datastore/QMGlobals.h"
#include "sqlengine/parsetree/PSNonTerminalParseNode.h"
#include "sqlengine/parsetree/PSParseNode.h"
#include "support/Immortal.h"
#include "support/NameCase.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("datastore/QXPSSql92Generator");

using Kolvo::Support::Immortal;
using Kolvo::Support::kolvo_wstring;

namespace Kolvo
{
namespace SQLEngine
{
    namespace
    {
        // Accepts null, so callers can pass a child they have not tested.
        bool IsNonTerminal(PSParseNode* in_node, PSNonTerminalType in_kind)
        {
            return (nullptr != in_node) && (PS_DT_NONTERMINAL == in_node->GetDataType()) &&
                   (in_kind == in_node->GetNonTerminalType());
        }

        // ASCII rules, whatever the process locale.
        bool EqualsIgnoringCase(const std::string& in_text, const char* in_upper)
        {
            size_t i = 0;
            for (; (i < in_text.size()) && ('\0' != in_upper[i]); ++i)
            {
                if (Support::NameCase::AsciiUpper(in_text[i]) != in_upper[i])
                {
                    return false;
                }
            }
            // Both texts must end together: CURRENT_TIME leaves part of in_upper over and is
            // unequal. Only in_text is folded, so in_upper has to be in upper case already.
            return (i == in_text.size()) && ('\0' == in_upper[i]);
        }

        // The stored name of a call's function, or null when the node has none.
        PSParseNode* FunctionName(PSNonTerminalParseNode* in_node)
        {
            // The name lies two levels down, as child 0 of the call's child 0, and each level is
            // tested before it is read. The name itself may still be null, which GenerateScalarFn
            // checks.
            if (!IsNonTerminal(in_node, PS_NT_SCALAR_OR_AGGR_FN) || (0 == in_node->GetChildCount()))
            {
                return nullptr;
            }
            PSParseNode* function = in_node->GetChild(0);
            if ((nullptr == function) || (0 == function->GetChildCount()))
            {
                return nullptr;
            }
            return function->GetChild(0);
        }
    }

    QXPSSql92Generator::QXPSSql92Generator() : PSSql92Generator(true, true)
    {
    }

    QXPSSql92Generator::~QXPSSql92Generator()
    {
    }

    // Generates the join below the escape directly, so that the escape's own wrapping is not
    // written.
    kolvo_wstring QXPSSql92Generator::GenerateOuterJoinEscapeSequence(PSNonTerminalParseNode* in_node)
    {
        KOLVO_ENTRANCE();
        PSParseNode* join = ((nullptr != in_node) && (0 < in_node->GetChildCount())) ? in_node->GetChild(0) : nullptr;
        if (IsNonTerminal(join, PS_NT_FULL_OUTER_JOIN))
        {
            return GenerateFullOuterJoin(join->GetAsNonTerminalParseNode());
        }
        if (IsNonTerminal(join, PS_NT_RIGHT_OUTER_JOIN))
        {
            return GenerateRightOuterJoin(join->GetAsNonTerminalParseNode());
        }
        if (IsNonTerminal(join, PS_NT_LEFT_OUTER_JOIN))
        {
            return GenerateLeftOuterJoin(join->GetAsNonTerminalParseNode());
        }
        return PSSql92Generator::GenerateOuterJoinEscapeSequence(in_node);
    }

    kolvo_wstring QXPSSql92Generator::GenerateScalarFn(PSNonTerminalParseNode* in_node)
    {
        KOLVO_ENTRANCE();
        PSParseNode* name = FunctionName(in_node);
        if ((nullptr != name) && EqualsIgnoringCase(Quillmarsh::QMUTF8FromWide(name->ToString()), "CURRENT_TIMESTAMP"))
        {
            // The name as the tree stores it, without the parentheses of a call.
            return name->ToString();
        }
        // The base writes the whole call first, so that the arguments come out as usual and just
        // the name in front needs changing.
        kolvo_wstring text = PSSql92Generator::GenerateScalarFn(in_node);
        static const Immortal<kolvo_wstring> s_charName([] { return new kolvo_wstring(L"char"); });
        static const Immortal<kolvo_wstring> s_chrName([] { return new kolvo_wstring(L"chr"); });
        const kolvo_wstring& CHAR_NAME = *s_charName;
        // Only the plain lower-case name; a call written CHAR, or a quoted
        // "char", is the server's own business.
        if ((nullptr != name) && (CHAR_NAME == name->ToString()) && (text.GetLength() >= CHAR_NAME.GetLength()) &&
            (0 == std::char_traits<UChar>::compare(text.GetConstBuffer(), CHAR_NAME.GetConstBuffer(), CHAR_NAME.GetLength())))
        {
            // Reached when the generated text itself starts with the plain name, so exactly those
            // four characters go: char(65) becomes chr(65).
            text.Remove(0, CHAR_NAME.GetLength());
            text.Insert(0, *s_chrName);
        }
        return text;
    }

    kolvo_wstring QXPSSql92Generator::GenerateTimestampLiteral(PSNonTerminalParseNode* in_node)
    {
        KOLVO_ENTRANCE();
        // Child 0 is the value. A node without one goes to the base, since there would be nothing
        // to quote.
        if (!IsNonTerminal(in_node, PS_NT_TIMESTAMP_LITERAL) || (0 == in_node->GetChildCount()) || (nullptr == in_node->GetChild(0)))
        {
            return PSSql92Generator::GenerateTimestampLiteral(in_node);
        }
        // The value as a literal with its inner apostrophes doubled again, so
        // that no value can end the literal early.
        return QuoteStringLiteral(in_node->GetChild(0)->ToString());
    }
}
}
