// The attribute set of one statement, as far as the connection needs it:
// the value rules of the attributes the ODBC layer keeps itself (which the
// connection also applies to statement attributes set on it), their ODBC
// defaults, and reading the values a statement starts with.
#ifndef KOLVO_ODBC_STATEMENTATTRIBUTES_H
#define KOLVO_ODBC_STATEMENTATTRIBUTES_H

#include "support/AttributeData.h"
#include "support/AutoValueMap.h"
#include "support/CriticalSection.h"

namespace Kolvo
{
namespace ODBC
{
    class ConnectionAttributes;
    class Statement;

    class StatementAttributes
    {
    public:
        // The attributes the ODBC layer keeps start from the connection's
        // values where it holds an acceptable one, else from their ODBC
        // defaults.
        StatementAttributes(Statement* in_statement, ConnectionAttributes* in_connectionAttributes);
        virtual ~StatementAttributes();

        StatementAttributes(const StatementAttributes&) = delete;
        StatementAttributes& operator=(const StatementAttributes&) = delete;

        // Whether an attribute kept by the ODBC layer takes the value; every
        // other attribute takes every value.
        static bool IsValueSupported(int in_attribute, const Support::AttributeData* in_value);

        // A new value holding the ODBC default of an attribute the ODBC layer
        // keeps; "ObtainDefaultStmtAttrValueFailed" for any other.
        static Support::AttributeData* GetNewODBCSpecDefaultValue(int in_attribute);

        // The value of an attribute the ODBC layer keeps; borrowed.
        // "InvalidAttrIdent" for any other.
        Support::AttributeData* GetAttribute(int in_attribute);

    private:
        Statement* m_statement;
        Support::AutoValueMap<int, Support::AttributeData> m_values;
        Support::CriticalSection m_lock;
    };
}
}

#endif
