// Maps each node to the generator operation of its kind and keeps the text of
// the last node visited; the next visit overwrites it, so a caller reads the
// text at once.
#ifndef KOLVO_SQLENGINE_PSPARSETREESQLVISITOR_H
#define KOLVO_SQLENGINE_PSPARSETREESQLVISITOR_H

#include "sqlengine/parsetree/IParseTreeVisitor.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace SQLEngine
{
    class PSSql92Generator;

    class PSParseTreeSqlVisitor : public IParseTreeVisitor
    {
    public:
        // Borrows the generator; invalid argument for null.
        explicit PSParseTreeSqlVisitor(PSSql92Generator* in_generator);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
        void VisitNullParseNode(PSNullParseNode* in_node) override;
        void VisitFlagParseNode(PSFlagParseNode* in_node) override;
        void VisitIdentifierParseNode(PSIdentifierParseNode* in_node) override;
        void VisitParameterParseNode(PSParameterParseNode* in_node) override;
        void VisitLiteralParseNode(PSLiteralParseNode* in_node) override;
        void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node) override;
        void VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node) override;
        void VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node) override;

        // A copy of the last text.
        virtual Kolvo::Support::kolvo_wstring GetString();

    private:
        PSSql92Generator* m_generator;
        Kolvo::Support::kolvo_wstring m_sqlString;
    };
}
}

#endif
