// The parse-node model: the node classes, their texts, children, copies and
// visits, the root that owns a tree, the child iterator and the type maps.
#include "SqlEngineTestSupport.h"

#include "sqlengine/parsetree/PSFlagParseNode.h"
#include "sqlengine/parsetree/PSIdentifierParseNode.h"
#include "sqlengine/parsetree/PSIntervalDataTypeParseNode.h"
#include "sqlengine/parsetree/PSIntervalLiteralParseNode.h"
#include "sqlengine/parsetree/PSLiteralParseNode.h"
#include "sqlengine/parsetree/PSNonTerminalParseNode.h"
#include "sqlengine/parsetree/PSNullParseNode.h"
#include "sqlengine/parsetree/PSParameterParseNode.h"
#include "sqlengine/parsetree/PSScalarOrAggrFnParseNode.h"
#include "support/ComponentIds.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kolvo::SQLEngine;
using namespace Kolvo::SQLEngine::Test;
using namespace Kolvo::Support;

namespace
{
    // The fixture fills the static type maps before each test, because constructing an inner node
    // succeeds only for a kind that the maps hold. Filling them again for the next test is
    // harmless.
    class ParseNodeModel : public ::testing::Test
    {
    protected:
        void SetUp() override { PSNonTerminalParseNode::InitializeMaps(); }
    };

    // The key and parameters of the error an operation raises.
    ErrorSummary ErrorOf(const std::function<void()>& in_operation)
    {
        // Only ErrorException is turned into a summary. An exception of another type passes
        // through and fails the calling test.
        try
        {
            in_operation();
        }
        catch (const ErrorException& error)
        {
            return Summarize(error);
        }
        // ADD_FAILURE is not fatal, so the caller carries on with a default summary. Callers
        // therefore check the parameter count with ASSERT_EQ, or read through at(), before they
        // rely on a parameter.
        ADD_FAILURE() << "no error";
        return ErrorSummary();
    }

    // Records which visit a node calls.
    class RecordingVisitor : public IParseTreeVisitor
    {
    public:
        // Each visit overwrites the name, so this holds the last visit only. It starts empty,
        // which is what a node that called no visit would leave behind.
        std::string m_visited;

        void VisitNonTerminalParseNode(PSNonTerminalParseNode*) override { m_visited = "NonTerminal"; }
        void VisitNullParseNode(PSNullParseNode*) override { m_visited = "Null"; }
        void VisitFlagParseNode(PSFlagParseNode*) override { m_visited = "Flag"; }
        void VisitIdentifierParseNode(PSIdentifierParseNode*) override { m_visited = "Identifier"; }
        void VisitParameterParseNode(PSParameterParseNode*) override { m_visited = "Parameter"; }
        void VisitLiteralParseNode(PSLiteralParseNode*) override { m_visited = "Literal"; }
        void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode*) override { m_visited = "IntervalLiteral"; }
        void VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode*) override
        {
            m_visited = "IntervalDataType";
        }
        void VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode*) override { m_visited = "ScalarOrAggrFn"; }
    };
}

// One table drives the node classes through the same checks: type tag, visit dispatch, SQL text
// and log text, then type and log text again on a clone. A new node class needs a row here and a
// visit in RecordingVisitor.
TEST_F(ParseNodeModel, EveryClassHasItsDataTypeVisitAndTexts)
{
    struct NodeCase
    {
        // The case owns its node, which makes NodeCase movable but not copyable. The loop below
        // therefore takes the cases by reference.
        std::unique_ptr<PSParseNode> m_node;
        PSDataType m_type;
        const char* m_visit;
        // The SQL text and the log text can carry different facts: a parameter with index 3 reads
        // "?" here, and only its log text shows the 3.
        const char* m_text;
        const char* m_log;
    };
    // Two rows are easy to misread. The identifier is built as quoted, yet both its texts show Col
    // without quotes, while the literal keeps the quotes it was given. The interval data type's
    // log text ends in "; " with nothing after it, whereas the interval literal's names its kind
    // there.
    NodeCase cases[] = {
        {std::unique_ptr<PSParseNode>(new PSNonTerminalParseNode(PS_NT_SELECT_STATEMENT)), PS_DT_NONTERMINAL,
         "NonTerminal", "SELECT", "PS_NT_SELECT_STATEMENT"},
        {std::unique_ptr<PSParseNode>(new PSIdentifierParseNode(Wide("Col"), true)), PS_DT_IDENTIFIER, "Identifier",
         "Col", "PS_DT_IDENTIFIER: Col"},
        {std::unique_ptr<PSParseNode>(new PSNullParseNode()), PS_DT_NULL, "Null", "NULL", "PS_DT_NULL"},
        {std::unique_ptr<PSParseNode>(new PSFlagParseNode(PS_NT_QUANTIFIER, PS_FV_ANY)), PS_DT_FLAG, "Flag", "ANY",
         "PS_DT_FLAG: ANY"},
        {std::unique_ptr<PSParseNode>(new PSScalarOrAggrFnParseNode(Wide("ucase"))), PS_DT_SCALARORAGGRFN,
         "ScalarOrAggrFn", "ucase", "PS_DT_SCALARORAGGRFN: ucase"},
        {std::unique_ptr<PSParseNode>(new PSLiteralParseNode(Wide("'x%'"), PS_LT_CHAR_STRING)), PS_DT_LITERAL,
         "Literal", "'x%'", "PS_DT_LITERAL: 'x%'"},
        {std::unique_ptr<PSParseNode>(new PSParameterParseNode(3, false)), PS_DT_PARAMETER, "Parameter", "?",
         "PS_DT_PARAMETER: 3"},
        {std::unique_ptr<PSParseNode>(new PSIntervalLiteralParseNode(PS_LT_INTERVAL_DAY_TO_HOUR, Wide("1 2"), 2, 9)),
         PS_DT_INTERVAL_LITERAL, "IntervalLiteral", "1 2", "PS_DT_INTERVAL_LITERAL: 1 2; Day-Hour Interval"},
        {std::unique_ptr<PSParseNode>(new PSIntervalDataTypeParseNode(PS_IDT_DAY_TO_SECOND, 2, 6)),
         PS_DT_INTERVAL_DATATYPE, "IntervalDataType", "INTERVAL DAY(2) TO SECOND(6)",
         "PS_DT_INTERVAL_DATATYPE: INTERVAL DAY(2) TO SECOND(6); "},
    };
    for (NodeCase& c : cases)
    {
        SCOPED_TRACE(c.m_log);
        EXPECT_EQ(c.m_type, c.m_node->GetDataType());
        RecordingVisitor visitor;
        c.m_node->AcceptVisitor(visitor);
        EXPECT_EQ(c.m_visit, visitor.m_visited);
        EXPECT_EQ(c.m_text, Utf8(c.m_node->ToString()));
        EXPECT_EQ(c.m_log, Utf8(c.m_node->GetLogString()));

        // Clone hands a new node to the caller, so the unique_ptr has to take it. These nodes have
        // no children, so deleting the one object frees the whole copy.
        std::unique_ptr<PSParseNode> copy(c.m_node->Clone());
        EXPECT_EQ(c.m_type, copy->GetDataType());
        EXPECT_EQ(c.m_log, Utf8(copy->GetLogString()));
    }
}

TEST_F(ParseNodeModel, TypeMapsHoldEveryMappedKind)
{
    const PSNonTerminalParseNode::TypeMap& names = PSNonTerminalParseNode::GetTypesToStringMap();
    const PSNonTerminalParseNode::TypeMap& words = PSNonTerminalParseNode::GetTypesToSQLMap();
    // The values 0 to 143 are 144 numbers. Leaving out 128 and 136, which the constructor refuses
    // further down, gives the 142 entries expected of both maps.
    EXPECT_EQ(142u, names.size());
    EXPECT_EQ(142u, words.size());
    EXPECT_EQ(0u, names.count(static_cast<PSNonTerminalType>(128)));
    EXPECT_EQ(0u, names.count(PS_NT_UPDATE_SOURCE));
    // The map is ordered by kind, so rbegin reads the largest key. Together with the size this
    // notices a kind added at the end.
    EXPECT_EQ(143, names.rbegin()->first);

    // The name is not always the spelling of the enumerator: PS_NT_RIGHT_OUTER_JOIN is logged as
    // PS_NT_OUTER_JOIN, and PS_NT_DATE_LITERAL gains a _STR. Where a kind such as
    // PS_NT_ACTION_LIST has no SQL word, the word map repeats the name.
    const struct
    {
        PSNonTerminalType m_type;
        const char* m_name;
        const char* m_word;
    } entries[] = {
        {PS_NT_ACTION_LIST, "PS_NT_ACTION_LIST", "PS_NT_ACTION_LIST"},
        {PS_NT_SELECT_STATEMENT, "PS_NT_SELECT_STATEMENT", "SELECT"},
        {PS_NT_RIGHT_OUTER_JOIN, "PS_NT_OUTER_JOIN", "RIGHT OUTER JOIN"},
        {PS_NT_DATE_LITERAL, "PS_NT_DATE_LITERAL_STR", "PS_NT_DATE_LITERAL_STR"},
        {PS_NT_SET_QUANTIFIER_OPT, "PS_NT_SET_QUANTIFIER", "PS_NT_SET_QUANTIFIER"},
        {PS_NT_CONCAT_SIGN, "PS_NT_CONCAT_SIGN", "+"},
        {PS_NT_UNARY_MINUS_SIGN, "PS_NT_UNARY_MINUS_SIGN", "-"},
        {PS_NT_TIME_LITERAL, "PS_NT_TIME_LITERAL", "t"},
        {PS_NT_WHERE_CLAUSE, "PS_NT_WHERE_CLAUSE", "WHERE"},
    };
    for (const auto& e : entries)
    {
        EXPECT_EQ(e.m_name, Utf8(names.at(e.m_type)));
        EXPECT_EQ(e.m_word, Utf8(words.at(e.m_type)));
    }
    EXPECT_EQ("PS_NT_INVALID", Utf8(PS_NT_INVALID_STR()));
    // This kind has a name string of its own although the name map has no entry for it, as checked
    // above.
    EXPECT_EQ("PS_NT_UPDATE_SOURCE", Utf8(PS_NT_UPDATE_SOURCE_STR()));

    // A second fill changes nothing.
    PSNonTerminalParseNode::InitializeMaps();
    EXPECT_EQ(142u, names.size());

    // Kinds outside the maps are no inner nodes.
    for (int type : {128, 136, 144, -1})
    {
        // The error leaves the constructor itself, so no node comes into being. 128 and 136 are
        // gaps inside the range, 144 and -1 lie just beyond its ends.
        const ErrorSummary error = ErrorOf([type]() { PSNonTerminalParseNode node(static_cast<PSNonTerminalType>(type)); });
        EXPECT_EQ("InvalidArgument", error.m_key);
        EXPECT_EQ(SUPPORT_ERROR, error.m_component);
        ASSERT_EQ(2u, error.m_params.size());
        EXPECT_EQ("PSNonTerminalParseNode.cpp", error.m_params[0]);
    }
}

TEST_F(ParseNodeModel, LeavesRefuseChildrenAndInnerNodesRefuseTakeChild)
{
    PSNullParseNode leaf;
    PSNullParseNode child;
    EXPECT_EQ(0u, leaf.GetChildCount());

    // A leaf reports zero children, so an index is out of range for it and the error is
    // InvalidArgument. The operations in the loop below are refused as such and give
    // InvalidOperation instead.
    ErrorSummary error = ErrorOf([&]() { leaf.GetChild(0); });
    EXPECT_EQ("InvalidArgument", error.m_key);
    EXPECT_EQ("PSParseNode.cpp", error.m_params.at(0));

    // Each name both selects the call and is the expected first parameter of the error. A name
    // added here without a matching line in the lambda would call nothing and fail with "no
    // error".
    for (const char* operation : {"AddChild", "AddChildren", "SetChild", "TakeChild", "GetFlagValue",
                                  "GetIntervalDataType", "GetNonTerminalType", "GetLiteralType",
                                  "GetAsNonTerminalParseNode"})
    {
        const std::string name(operation);
        error = ErrorOf([&]() {
            if (name == "AddChild") leaf.AddChild(&child);
            if (name == "AddChildren") leaf.AddChildren(&child);
            if (name == "SetChild") leaf.SetChild(0, &child);
            if (name == "TakeChild") leaf.TakeChild(0);
            if (name == "GetFlagValue") leaf.GetFlagValue();
            if (name == "GetIntervalDataType") leaf.GetIntervalDataType();
            if (name == "GetNonTerminalType") leaf.GetNonTerminalType();
            if (name == "GetLiteralType") leaf.GetLiteralType();
            if (name == "GetAsNonTerminalParseNode") leaf.GetAsNonTerminalParseNode();
        });
        EXPECT_EQ("InvalidOperation", error.m_key) << name;
        ASSERT_EQ(3u, error.m_params.size()) << name;
        EXPECT_EQ(name, error.m_params[0]);
        // The order of parameters depends on the key: InvalidOperation puts the operation first
        // and the source file second, while InvalidArgument starts with the source file.
        EXPECT_EQ("PSParseNode.cpp", error.m_params[1]);
        EXPECT_EQ(SUPPORT_ERROR, error.m_component);
    }

    PSNonTerminalParseNode inner(PS_NT_VALUE_LIST);
    // The node is empty, so a mere range check on index 0 would give InvalidArgument.
    // InvalidOperation shows that the operation itself is refused, whatever the index.
    EXPECT_EQ("InvalidOperation", ErrorOf([&]() { inner.TakeChild(0); }).m_key);
    EXPECT_EQ(&inner, inner.GetAsNonTerminalParseNode());
    EXPECT_EQ(PS_NT_VALUE_LIST, inner.GetNonTerminalType());
}

TEST_F(ParseNodeModel, InnerNodeChildren)
{
    // All nodes of this test live on the stack and some are children of two parents at once. That
    // works because an inner node holds plain pointers and does not delete its children.
    PSNonTerminalParseNode node(PS_NT_PARAMETER_LIST);
    PSLiteralParseNode one(Wide("1"), PS_LT_UNSIGNED_INT);
    PSLiteralParseNode two(Wide("2"), PS_LT_UNSIGNED_INT);
    PSNullParseNode null1;
    PSNullParseNode null2;

    // A null pointer is refused by both calls. It is not the same as a PSNullParseNode, which is a
    // real node and a valid child.
    EXPECT_EQ("InvalidArgument", ErrorOf([&]() { node.AddChild(nullptr); }).m_key);
    EXPECT_EQ("InvalidArgument", ErrorOf([&]() { node.AddChildren(nullptr); }).m_key);

    // Null nodes of a list are skipped; the list keeps its children.
    PSNonTerminalParseNode nulls(PS_NT_DATA_TYPE_ATTRIBUTE_LIST);
    // AddChild returns the node it was called on, not the child, so the chain puts both null nodes
    // into the same list.
    nulls.AddChild(&null1)->AddChild(&null2);
    EXPECT_EQ(&node, node.AddChildren(&nulls));
    EXPECT_EQ(0u, node.GetChildCount());

    PSNonTerminalParseNode list(PS_NT_DATA_TYPE_ATTRIBUTE_LIST);
    // AddChild stores null nodes, and only AddChildren drops them. The list holds 1, NULL and 2,
    // three children, of which node receives the two literals in their order.
    list.AddChild(&one)->AddChild(&null1)->AddChild(&two);
    node.AddChildren(&list);
    EXPECT_EQ("PARAMETER_LIST(LITERAL: 1, LITERAL: 2)", Outline(&node));
    EXPECT_EQ(3u, list.GetChildCount());
    // A leaf as the list adds nothing.
    node.AddChildren(&one);
    EXPECT_EQ(2u, node.GetChildCount());

    // With two children the valid indexes are 0 and 1. Index 2 is refused by SetChild as well: it
    // replaces an existing child and does not append.
    EXPECT_EQ("InvalidArgument", ErrorOf([&]() { node.GetChild(2); }).m_key);
    EXPECT_EQ("InvalidArgument", ErrorOf([&]() { node.SetChild(2, &one); }).m_key);
    // SetChild stores a null node as it is, unlike AddChildren, which would skip it. The replaced
    // literal is only unlinked, and the last check still reads it.
    node.SetChild(0, &null1);
    EXPECT_EQ("PARAMETER_LIST(NULL, LITERAL: 2)", Outline(&node));
    EXPECT_EQ("LITERAL: 1", Outline(&one));
}

TEST_F(ParseNodeModel, DeletingAnInnerNodeLeavesItsChildren)
{
    PSLiteralParseNode* child = new PSLiteralParseNode(Wide("1"), PS_LT_UNSIGNED_INT);
    PSNonTerminalParseNode* parent = new PSNonTerminalParseNode(PS_NT_VALUE_LIST);
    parent->AddChild(child);
    // The parent goes first on purpose. Had it deleted its child, the outline below would read
    // freed memory and the second delete would free it twice.
    delete parent;
    EXPECT_EQ("LITERAL: 1", Outline(child));
    delete child;
}

TEST_F(ParseNodeModel, CloneCopiesTheWholeSubtree)
{
    PSNonTerminalParseNode node(PS_NT_COLUMN_REFERENCE);
    PSNullParseNode null;
    PSIdentifierParseNode quoted(Wide("c"), true);
    PSFlagParseNode cascade(PS_NT_DROP_BEHAVIOR, PS_FV_CASCADE);
    node.AddChild(&null)->AddChild(&quoted)->AddChild(&cascade);

    // The copy has no root to own it, so this test must delete it by hand, node by node.
    PSParseNode* copy = node.Clone();
    EXPECT_EQ(Outline(&node), Outline(copy));
    ASSERT_EQ(3u, copy->GetChildCount());
    // Equal outlines alone would also fit a copy that shared its children, so the address is
    // compared too. The quoted mark is asked for directly because an identifier's log text does
    // not show it.
    EXPECT_NE(&quoted, copy->GetChild(1));
    EXPECT_TRUE(static_cast<PSIdentifierParseNode*>(copy->GetChild(1))->IsQuoted());
    EXPECT_EQ(PS_FV_CASCADE, copy->GetChild(2)->GetFlagValue());
    EXPECT_EQ(PS_NT_DROP_BEHAVIOR, copy->GetChild(2)->GetNonTerminalType());

    // The cloner owns every node of the copy.
    for (size_t i = 0; i < copy->GetChildCount(); ++i)
    {
        // The children are reached through the copy, so they have to go before it does. One level
        // is enough here because the three children are leaves.
        delete copy->GetChild(i);
    }
    delete copy;
}

TEST_F(ParseNodeModel, FlagTexts)
{
    // The text is a fragment to put before a procedure call, so its trailing space belongs to it.
    EXPECT_EQ("? = ", Utf8(PSFlagParseNode(PS_NT_PROCEDURE_CALL, PS_FV_RETURN_VALUE).ToString()));
    EXPECT_EQ("USER", Utf8(PSFlagParseNode(PS_NT_VALUE, PS_FV_USER).ToString()));
    EXPECT_EQ("PRIMARY KEY", Utf8(PSFlagParseNode(PS_NT_UNIQUE_SPECIFICATION, PS_FV_PRIMARY_KEY).ToString()));

    // Values without a text report their value and kind, but no text.
    for (int value : {1, 6, 16, 19, 20, 22, 25})
    {
        // Building such a flag is allowed, and its value and kind can be read. Only asking for a
        // text raises the error.
        PSFlagParseNode flag(PS_NT_GRANTEE, static_cast<PSFlagValue>(value));
        EXPECT_EQ(value, flag.GetFlagValue());
        EXPECT_EQ(PS_NT_GRANTEE, flag.GetNonTerminalType());
        const ErrorSummary error = ErrorOf([&]() { flag.ToString(); });
        EXPECT_EQ("InvalidArgument", error.m_key) << value;
        EXPECT_EQ("PSFlagParseNode.cpp", error.m_params.at(0));
        // The log text of a flag contains its text, so it fails with the same key. A tree holding
        // such a flag can be built but not logged.
        EXPECT_EQ("InvalidArgument", ErrorOf([&]() { flag.GetLogString(); }).m_key);
    }
}

TEST_F(ParseNodeModel, IntervalDataTypeRenderingAndSqlType)
{
    const struct
    {
        int m_kind;
        uint32_t m_leading;
        // The fractional precision is written only for kinds that end in SECOND: YEAR TO MONTH
        // with 9 shows no 9. A value of 0 is still written, as in SECOND(0).
        uint32_t m_fractional;
        const char* m_text;
        // The codes do not follow the order of the rows: the single fields take 101 to 106 from
        // year to second, and the ranges take 107 to 113.
        int16_t m_sqlType;
    } cases[] = {
        {PS_IDT_YEAR, 4, 0, "INTERVAL YEAR(4)", 101},
        {PS_IDT_YEAR_TO_MONTH, 2, 9, "INTERVAL YEAR(2) TO MONTH", 107},
        {PS_IDT_MONTH, 3, 9, "INTERVAL MONTH(3)", 102},
        {PS_IDT_DAY, 9, 9, "INTERVAL DAY(9)", 103},
        {PS_IDT_DAY_TO_HOUR, 1, 9, "INTERVAL DAY(1) TO HOUR", 108},
        {PS_IDT_DAY_TO_MINUTE, 1, 9, "INTERVAL DAY(1) TO MINUTE", 109},
        {PS_IDT_DAY_TO_SECOND, 2, 6, "INTERVAL DAY(2) TO SECOND(6)", 110},
        {PS_IDT_HOUR, 5, 9, "INTERVAL HOUR(5)", 104},
        {PS_IDT_HOUR_TO_MINUTE, 5, 9, "INTERVAL HOUR(5) TO MINUTE", 111},
        {PS_IDT_HOUR_TO_SECOND, 5, 0, "INTERVAL HOUR(5) TO SECOND(0)", 112},
        {PS_IDT_MINUTE, 7, 9, "INTERVAL MINUTE(7)", 105},
        {PS_IDT_MINUTE_TO_SECOND, 7, 3, "INTERVAL MINUTE(7) TO SECOND(3)", 113},
        {PS_IDT_SECOND, 2, 6, "INTERVAL SECOND(6)", 106},
    };
    for (const auto& c : cases)
    {
        PSIntervalDataTypeParseNode node(static_cast<PSIntervalDataType>(c.m_kind), c.m_leading, c.m_fractional);
        EXPECT_EQ(c.m_text, Utf8(node.ToString()));
        EXPECT_EQ(c.m_sqlType, node.GetSqlType());
        // The getter returns the leading precision even where the text leaves it out. INTERVAL
        // SECOND with 2 and 6 is written as SECOND(6), yet the getter still gives 2.
        EXPECT_EQ(c.m_leading, node.GetLeadingFieldPrecision());
    }

    // 13 is a value beyond the kinds in the table. Its text has no field name but keeps the
    // leading precision, while asking for the SQL type raises an error.
    PSIntervalDataTypeParseNode outside(static_cast<PSIntervalDataType>(13), 4, 2);
    EXPECT_EQ("INTERVAL (4)", Utf8(outside.ToString()));
    const ErrorSummary error = ErrorOf([&]() { outside.GetSqlType(); });
    EXPECT_EQ("InvalidArgument", error.m_key);
    EXPECT_EQ("PSIntervalDataTypeParseNode.cpp", error.m_params.at(0));
}

TEST_F(ParseNodeModel, IntervalLiteralKindNames)
{
    // The names must stand in the order of the enumerators from PS_LT_INTERVAL_YEAR to
    // PS_LT_INTERVAL_SECOND, since the difference from the first is used as the index: the fifth
    // kind has index 4, "Day-Hour Interval".
    const char* const names[] = {"Year Interval", "Year-Month Interval", "Month Interval", "Day Interval",
                                 "Day-Hour Interval", "Day-Minute Interval", "Day-Second Interval", "Hour Interval",
                                 "Hour-Minute Interval", "Hour-Second Interval", "Minute Interval",
                                 "Minute-Second Interval", "Second Interval"};
    for (int type = PS_LT_INTERVAL_YEAR; type <= PS_LT_INTERVAL_SECOND; ++type)
    {
        PSIntervalLiteralParseNode node(static_cast<PSLiteralType>(type), Wide("1"), 9, 9);
        EXPECT_EQ(std::string("PS_DT_INTERVAL_LITERAL: 1; ") + names[type - PS_LT_INTERVAL_YEAR],
                  Utf8(node.GetLogString()));
    }
    // A literal type that is no interval kind is accepted, and its log text ends after the
    // separator without an error.
    EXPECT_EQ("PS_DT_INTERVAL_LITERAL: 1; ",
              Utf8(PSIntervalLiteralParseNode(PS_LT_CHAR_STRING, Wide("1"), 9, 9).GetLogString()));
}

TEST_F(ParseNodeModel, ParameterAndNull)
{
    PSParameterParseNode parameter(3, false);
    EXPECT_EQ(3, parameter.GetIndex());
    EXPECT_FALSE(parameter.IsDefaultValue());
    // The second constructor argument is what IsDefaultValue gives back.
    EXPECT_TRUE(PSParameterParseNode(65535, true).IsDefaultValue());
}

TEST_F(ParseNodeModel, RootOwnsEveryNodeOnce)
{
    PSRootParseNode empty;
    PSNullParseNode notAdded;
    // A root that was given no collection has nowhere to record a node and throws. The stack node
    // therefore stays with this test.
    EXPECT_THROW(empty.AddParseNode(&notAdded), ErrorException);

    PSParseNode* top = new PSNonTerminalParseNode(PS_NT_VALUE_LIST);
    PSParseNode* child = new PSLiteralParseNode(Wide("1"), PS_LT_UNSIGNED_INT);
    top->AddChild(child);
    std::unique_ptr<PSRootParseNode> root(new PSRootParseNode());
    root->SetRootNode(top);
    // The root takes over the vector and the nodes listed in it, and nothing here deletes them.
    // The top node must be in the list as well as being set as the root node.
    root->SetParseNodeCollection(new std::vector<PSParseNode*>{top, child});
    EXPECT_EQ(top, root->GetRootNode());

    // A node listed twice is dropped from both places and deleted once.
    PSParseNode* twice = new PSNullParseNode();
    root->AddParseNode(twice);
    root->AddParseNode(twice);
    // RemoveParseNode also deletes the node. If one of the two entries stayed behind, the root's
    // destructor would delete the same node again.
    root->RemoveParseNode(twice);

    PSNullParseNode outside;
    // A node that is not in the collection is refused. It lives on the stack, so deleting it would
    // be an error.
    const ErrorSummary error = ErrorOf([&]() { root->RemoveParseNode(&outside); });
    EXPECT_EQ("InvalidArgument", error.m_key);
    EXPECT_EQ("PSRootParseNode.cpp", error.m_params.at(0));
}

TEST_F(ParseNodeModel, IteratorSeesChildrenAppendedDuringTheWalk)
{
    PSNonTerminalParseNode node(PS_NT_VALUE_LIST);
    PSNullParseNode first;
    PSNullParseNode second;
    node.AddChild(&first);

    // The iterator reads the node's current children rather than a snapshot, so HasMore can turn
    // from false to true when a child is appended.
    PSNodeIterator children = node.GetChildren();
    ASSERT_TRUE(children.HasMore());
    EXPECT_EQ(&first, children.GetNext());
    EXPECT_FALSE(children.HasMore());
    node.AddChild(&second);
    ASSERT_TRUE(children.HasMore());
    EXPECT_EQ(&second, children.GetNext());

    ErrorSummary error = ErrorOf([&]() { children.GetNext(); });
    EXPECT_EQ("InvalidOperation", error.m_key);
    EXPECT_EQ("GetNext", error.m_params.at(0));
    EXPECT_EQ("PSNodeIterator.cpp", error.m_params.at(1));

    // A leaf can be walked like an inner node and simply has nothing to give, so callers need no
    // check before they iterate.
    EXPECT_FALSE(first.GetChildren().HasMore());
    error = ErrorOf([]() { PSNodeIterator iterator(nullptr); });
    EXPECT_EQ("InvalidArgument", error.m_key);
}
