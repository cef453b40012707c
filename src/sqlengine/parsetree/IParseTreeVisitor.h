// Double dispatch over the node classes: a node's AcceptVisitor calls the one
// operation of its own class. A visitor decides itself whether and in which
// order it descends into children.
#ifndef KOLVO_SQLENGINE_IPARSETREEVISITOR_H
#define KOLVO_SQLENGINE_IPARSETREEVISITOR_H

namespace Kolvo
{
namespace SQLEngine
{
    class PSFlagParseNode;
    class PSIdentifierParseNode;
    class PSIntervalDataTypeParseNode;
    class PSIntervalLiteralParseNode;
    class PSLiteralParseNode;
    class PSNonTerminalParseNode;
    class PSNullParseNode;
    class PSParameterParseNode;
    class PSScalarOrAggrFnParseNode;

    class IParseTreeVisitor
    {
    public:
        virtual ~IParseTreeVisitor() = default;

        virtual void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) = 0;
        virtual void VisitNullParseNode(PSNullParseNode* in_node) = 0;
        virtual void VisitFlagParseNode(PSFlagParseNode* in_node) = 0;
        virtual void VisitIdentifierParseNode(PSIdentifierParseNode* in_node) = 0;
        virtual void VisitParameterParseNode(PSParameterParseNode* in_node) = 0;
        virtual void VisitLiteralParseNode(PSLiteralParseNode* in_node) = 0;
        virtual void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node) = 0;
        virtual void VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node) = 0;
        virtual void VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node) = 0;
    };
}
}

#endif
