// The attribute set of one statement: SQLGetStmtAttr and SQLSetStmtAttr,
// and the settings the rest of the layer reads. An attribute is held here
// (cursor shape, asynchronous execution, rowset size, bookmarks, row
// number, automatic IPD, metadata identifiers), a property of the
// data-store statement, a header field of one of the statement's current
// descriptors, or the handle of one of them. Values start from the ODBC
// defaults and, once the statement is whole, from the connection's set,
// which the statement set then listens to; a data-store value replaced by a
// similar one comes back when the cursor closes.
//
// The set is the one way to a statement attribute's value and to the
// data-store statement's properties: it hands out copies read under its
// lock, and every store (the statement's own, one from the connection on
// the setting thread, a fetch's rowset size) replaces under that lock. A
// set on the connection reaches the statement only between JoinConnection,
// the last step of building it, and LeaveConnection, the first of
// destroying it. The descriptor attributes are the descriptors' own, under
// their locks: the set's lock is never held while one of theirs is taken,
// so that a call holding a descriptor's lock may read the set.
#ifndef KOLVO_ODBC_STATEMENTATTRIBUTES_H
#define KOLVO_ODBC_STATEMENTATTRIBUTES_H

#include "odbc/attributes/Attributes.h"
#include "support/AutoValueMap.h"

#include <cstdint>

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
        // Starts from the ODBC defaults and the data store's.
        StatementAttributes(Statement* in_statement, ConnectionAttributes* in_connectionAttributes);
        // Off the connection set's listeners; waits for a set that is
        // telling this one.
        ~StatementAttributes() override;

        // Once the statement's descriptors and state exist: the values set
        // on the connection become the statement's (its asynchronous
        // execution included), and the set listens to the connection's,
        // both under the connection set's lock, so that no set made there
        // meanwhile is lost.
        void JoinConnection();
        // Before any part of the statement goes: no set on the connection
        // reaches it any more, also one that is telling the connection's
        // statements now.
        void LeaveConnection();

        // A connection-level set of an attribute the statement takes (the
        // connection's set tells of no other, see TakesConnectionValue) runs
        // the statement's own set with all its checks, while the statement
        // has joined.
        void AttributeChanged(int in_attribute, void* in_value, int in_length) override;
        // Whether a set on the connection reaches the statements: an
        // attribute held here or a data-store-only one.
        static bool TakesConnectionValue(int in_attribute);

        void GetAttribute(int in_attribute, void* out_value, int in_bufferLength, int* out_stringLength) override;
        // The number the layer reads of an attribute held here or of a
        // data-store one (not the descriptor attributes; see
        // AttributeUtilities::ToUInt64).
        uint64_t GetNumber(int in_attribute);
        void SetAttribute(int in_attribute, void* in_value, int in_length) override;

        // The rows per fetch that the data-store statement holds, and a new
        // one stored there (or the similar value it takes instead).
        uint64_t GetStoredRowsetSize();
        void StoreRowsetSize(uint64_t in_rows);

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

        // Puts back, in ascending order, the data-store values that were
        // replaced by similar ones since the last call.
        void RevertToSavedSettings();

        bool IsCustomAttribute(int in_attribute);
        // HY092 for an identifier that is not a custom property.
        Support::AttributeType GetCustomAttributeType(int in_attribute);

    private:
        // Under the connection set's lock: its values of statement
        // attributes into this set, the data-store statement and the
        // descriptors.
        void TakeConnectionValues();
        // Under the lock.
        Support::AttributeValue GetAttributeData(int in_attribute);
        // The descriptor and field of a header attribute.
        Descriptor* GetHeaderDescriptor(int in_attribute, short& out_field) const;
        [[noreturn]] void ThrowInvalidAttribute(int in_attribute, const char* in_function);

        Statement* m_statement;
        ConnectionAttributes* m_connectionAttributes;
        // The values data-store properties had before a similar value
        // replaced a refused one.
        Support::AutoValueMap<int, Support::AttributeData> m_savedValues;
        // Between JoinConnection and LeaveConnection; under the lock.
        bool m_joined;
    };
}
}

#endif
