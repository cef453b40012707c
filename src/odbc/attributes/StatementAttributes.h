// The attribute set of one statement: SQLGetStmtAttr and SQLSetStmtAttr,
// and the settings the rest of the layer reads. An attribute is held here
// (cursor shape, asynchronous execution, rowset size, bookmarks, row
// number, automatic IPD, metadata identifiers), a property of the
// data-store statement, a header field of one of the statement's current
// descriptors, or the handle of one of them. Values start from the
// connection's set, which the statement set listens to; a data-store value
// replaced by a similar one comes back when the cursor closes.
#ifndef KOLVO_ODBC_STATEMENTATTRIBUTES_H
#define KOLVO_ODBC_STATEMENTATTRIBUTES_H

#include "odbc/attributes/Attributes.h"

namespace Kolvo
{
namespace ODBC
{
    class ConnectionAttributes;
    class Descriptor;
    class Statement;

    class StatementAttributes : public Attributes
    {
    public:
        // Starts from the connection's values and listens to its set.
        StatementAttributes(Statement* in_statement, ConnectionAttributes* in_connectionAttributes);
        ~StatementAttributes() override;

        // A connection-level set of an attribute held here or of a
        // data-store-only one (SQL_ATTR_ASYNC_ENABLE excepted) runs the
        // statement's own set with all its checks.
        void AttributeChanged(int in_attribute, void* in_value, int in_length) override;

        void GetAttribute(int in_attribute, void* out_value, int in_bufferLength, int* out_stringLength) override;
        // The value the layer reads (not the descriptor attributes); borrowed.
        Support::AttributeData* GetAttribute(int in_attribute);
        void SetAttribute(int in_attribute, void* in_value, int in_length) override;

        // The values the attributes held here accept (as unsigned 64-bit
        // numbers), and no array size of 0 (SQL_ATTR_ROW_ARRAY_SIZE,
        // SQL_ATTR_PARAMSET_SIZE, SQL_ROWSET_SIZE); every other attribute
        // takes every value.
        static bool IsValueSupported(int in_attribute, const Support::AttributeData* in_value);
        // A new value holding the ODBC default of an attribute held here or
        // of a data-store-only one; "ObtainDefaultStmtAttrValueFailed" for
        // any other.
        static Support::AttributeData* GetNewODBCSpecDefaultValue(int in_attribute);

        // The descriptor header fields and handles, in the current ARD and
        // APD, the IRD and the IPD.
        void GetDescHeaderAttr(int in_attribute, void* out_value, int* out_stringLength);
        void SetDescHeaderAttr(int in_attribute, void* in_value);
        void GetDescHandleAttr(int in_attribute, void* out_value);
        void SetDescHandleAttr(int in_attribute, void* in_value);

        // The header attributes set on the connection, written into this
        // statement's descriptors; called once the descriptors exist.
        void SetDescHeaderDefaults();

        // Puts back, in ascending order, the data-store values that were
        // replaced by similar ones since the last call.
        void RevertToSavedSettings();

        bool IsCustomAttribute(int in_attribute);
        // HY092 for an identifier that is not a custom property.
        Support::AttributeType GetCustomAttributeType(int in_attribute);

    private:
        void SetODBCAttrDefaults(ConnectionAttributes* in_connectionAttributes, Statement* in_statement);
        void SetDSIStmtPropDefaults(ConnectionAttributes* in_connectionAttributes, Statement* in_statement);
        // Under the lock.
        Support::AttributeData* GetAttributeData(int in_attribute);
        // The descriptor and field of a header attribute.
        Descriptor* GetHeaderDescriptor(int in_attribute, short& out_field) const;
        [[noreturn]] void ThrowInvalidAttribute(int in_attribute, const char* in_function);

        Statement* m_statement;
        ConnectionAttributes* m_connectionAttributes;
        // The values data-store properties had before a similar value
        // replaced a refused one.
        Support::AutoValueMap<int, Support::AttributeData> m_savedValues;
    };
}
}

#endif
