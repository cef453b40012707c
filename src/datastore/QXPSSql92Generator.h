// The driver's SQL generator: the SQL-92 generator with the three rewrites
// the server needs. An ODBC outer-join escape around a left, right or full
// outer join becomes that join in parentheses; a call of CURRENT_TIMESTAMP
// becomes the bare name; a call of the lower-case function char becomes chr;
// a timestamp escape or typed TIMESTAMP literal becomes the quoted value
// alone. Everything else is the base's.
#ifndef KOLVO_QUILLMARSH_QXPSSQL92GENERATOR_H
#define KOLVO_QUILLMARSH_QXPSSQL92GENERATOR_H

#include "sqlengine/generator/PSSql92Generator.h"

namespace Kolvo
{
namespace SQLEngine
{
    class QXPSSql92Generator : public PSSql92Generator
    {
    public:
        // Select limits trail as LIMIT clauses.
        QXPSSql92Generator();
        ~QXPSSql92Generator() override;

        Kolvo::Support::kolvo_wstring GenerateOuterJoinEscapeSequence(PSNonTerminalParseNode* in_node) override;
        Kolvo::Support::kolvo_wstring GenerateScalarFn(PSNonTerminalParseNode* in_node) override;
        Kolvo::Support::kolvo_wstring GenerateTimestampLiteral(PSNonTerminalParseNode* in_node) override;
    };
}
}

#endif
