// An INTERVAL data type with its precisions; the node text is its rendering,
// for example INTERVAL DAY(2) TO SECOND(6).
#ifndef KOLVO_SQLENGINE_PSINTERVALDATATYPEPARSENODE_H
#define KOLVO_SQLENGINE_PSINTERVALDATATYPEPARSENODE_H

#include "sqlengine/parsetree/PSParseNode.h"

#include <cstdint>

namespace Kolvo
{
namespace SQLEngine
{
    class PSIntervalDataTypeParseNode : public PSParseNode
    {
    public:
        PSIntervalDataTypeParseNode(
            PSIntervalDataType in_kind, uint32_t in_leadingFieldPrecision, uint32_t in_fractionalSecondsPrecision);
        PSIntervalDataTypeParseNode(const PSIntervalDataTypeParseNode& in_other);

        PSDataType GetDataType() const override;
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        PSIntervalDataType GetIntervalDataType() const override;
        Kolvo::Support::kolvo_wstring GetLogString() const override;
        PSParseNode* Clone() const override;

        uint32_t GetLeadingFieldPrecision() const { return m_leadingFieldPrecision; }
        uint32_t GetFractionalSecondsPrecision() const { return m_fractionalSecondsPrecision; }

        // The ODBC interval type code (101 to 113); invalid argument for a
        // kind outside the enumeration.
        int16_t GetSqlType() const;

        // Rebuilds the node text from the kind and the precisions.
        void UpdateString();

    private:
        PSIntervalDataType m_kind;
        uint32_t m_leadingFieldPrecision;
        uint32_t m_fractionalSecondsPrecision;
    };
}
}

#endif
