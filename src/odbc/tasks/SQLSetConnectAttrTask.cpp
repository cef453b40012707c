/*
 * Sets a connection attribute, where the attribute's type decides how ValuePtr is read. Only an
 * ATTR_WSTRING value is handled as text: a wide task copies it into m_value, and the ANSI form
 * converts it in DoSynchronously. Other values reach Connection::SQLSetConnectAttr with pointer
 * and length as given.
 */
#include "odbc/tasks/SQLSetConnectAttrTask.h"

#include "odbc/attributes/ConnectionAttributesInfo.h"
#include "odbc/cinterface/AnsiInputText.h"
#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/connection/Connection.h"

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    template <bool WIDE>
    SQLSetConnectAttrTask<WIDE>::SQLSetConnectAttrTask(Connection& in_connection, const TaskParameters& in_parameters) :
        ConnectionTask<SQLSetConnectAttrTask<WIDE>>(in_connection), m_parameters(in_parameters)
    {
        // The type is asked before the value is touched, since for other attributes ValuePtr may
        // carry an integer and not an address.
        if (WIDE && in_parameters.ValuePtr != nullptr && CInterfaceUtilities::GetConnectionAttributeType(in_connection, in_parameters.Attribute) == ATTR_WSTRING)
        {
            const SQLINTEGER unit = CInterfaceUtilities::GetCodeUnitSize();
            CInterfaceUtilities::CheckTextLength(in_parameters.StringLength);
            // StringLength is in bytes but the copy counts code units: with 2-byte units, 10 bytes
            // become 5 units, and the result is multiplied back to bytes. SQL_NTS is a marker and
            // must skip the division, as -3 / 2 would turn it into -1.
            const SQLINTEGER units = (in_parameters.StringLength == SQL_NTS) ? SQL_NTS : in_parameters.StringLength / unit;
            m_parameters.StringLength = unit *
                CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(static_cast<SQLWCHAR*>(in_parameters.ValuePtr), units, m_value);
            m_parameters.ValuePtr = m_value.Get();
        }
    }

    template <bool WIDE>
    SQLRETURN SQLSetConnectAttrTask<WIDE>::DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters)
    {
        if constexpr (WIDE)
        {
            // The connection answers numbers it does not know itself.
            const ConnectionAttributesInfo& standard = ConnectionAttributesInfo::GetInstance();
            // Consults the standard table alone, where the ANSI branch asks with the connection.
            // Membership is tested first, so the type is asked only for a number the table knows.
            if (standard.IsConnectionAttribute(in_parameters.Attribute) && standard.GetAttributeType(in_parameters.Attribute) == ATTR_WSTRING)
            {
                CInterfaceUtilities::CheckRequiredText(in_parameters.ValuePtr, in_parameters.StringLength);
            }
            return in_connection.SQLSetConnectAttr(in_parameters.Attribute, in_parameters.ValuePtr, in_parameters.StringLength);
        }
        else
        {
            // A value that is not text must leave here unconverted, because it may not point to
            // characters at all.
            if (CInterfaceUtilities::GetConnectionAttributeType(in_connection, in_parameters.Attribute) != ATTR_WSTRING)
            {
                return in_connection.SQLSetConnectAttr(in_parameters.Attribute, in_parameters.ValuePtr, in_parameters.StringLength);
            }
            // Has to come before the conversion, which reads the text.
            CInterfaceUtilities::CheckRequiredText(in_parameters.ValuePtr, in_parameters.StringLength);
            AnsiInputText value(static_cast<const SQLCHAR*>(in_parameters.ValuePtr), in_parameters.StringLength, true);
            return in_connection.SQLSetConnectAttr(in_parameters.Attribute, value.Get(), value.GetLength());
        }
    }

    template class SQLSetConnectAttrTask<false>;
    template class SQLSetConnectAttrTask<true>;
}
}
