/*
 * Describes one result column, with its name in wide or ANSI text. DoSynchronously writes to
 * whatever pointers its parameters hold, which in a direct call are the caller's. A wide task
 * points them at its own fields in the constructor, lets RunTask fill those, and copies them out
 * in GetResults, so the three must run in that order. The ANSI form redirects nothing, and its
 * GetResults just reports the return code.
 */
#include "odbc/tasks/SQLDescribeColTask.h"

#include "odbc/cinterface/AnsiOutputText.h"
#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/statement/Statement.h"

#include <algorithm>

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // Stores a value only where the caller gave a pointer, so an output the caller does not
        // want can be null.
        template <typename T>
        void CopyOut(T* out_value, T in_value)
        {
            if (out_value != nullptr)
            {
                *out_value = in_value;
            }
        }
    }

    template <bool WIDE>
    SQLDescribeColTask<WIDE>::SQLDescribeColTask(Statement& in_statement, const TaskParameters& in_parameters) :
        StatementTask<SQLDescribeColTask<WIDE>>(in_statement),
        m_parameters(in_parameters),
        m_bufferLength(in_parameters.BufferLength),
        m_nameLength(0),
        m_dataType(0),
        m_columnSize(0),
        m_decimalDigits(0),
        m_nullable(0)
    {
        if constexpr (WIDE)
        {
            // Cleared first, so that without a usable name buffer the task holds null and not the
            // application's pointer.
            m_parameters.ColumnName = nullptr;
            if (in_parameters.ColumnName != nullptr && in_parameters.BufferLength > 0)
            {
                // BufferLength counts characters while the array is sized in bytes: with 2-byte
                // code units, a buffer of 128 characters takes 256 bytes.
                m_name = AutoArrayPtr<unsigned char>(static_cast<size_t>(in_parameters.BufferLength) * CInterfaceUtilities::GetCodeUnitSize());
                m_parameters.ColumnName = reinterpret_cast<SQLWCHAR*>(m_name.Get());
            }
            // From here the parameters point into this object, so it must keep its address until
            // the worker has finished; a copied or moved task would still write to the old one.
            m_parameters.NameLengthPtr = &m_nameLength;
            m_parameters.DataTypePtr = &m_dataType;
            m_parameters.ColumnSizePtr = &m_columnSize;
            m_parameters.DecimalDigitsPtr = &m_decimalDigits;
            m_parameters.NullablePtr = &m_nullable;
        }
    }

    template <bool WIDE>
    SQLRETURN SQLDescribeColTask<WIDE>::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
    {
        // Whatever the name's buffer, before the statement is asked.
        CInterfaceUtilities::CheckBufferLength(in_parameters.BufferLength);
        if constexpr (WIDE)
        {
            return in_statement.SQLDescribeColW(in_parameters.ColumnNumber, in_parameters.ColumnName, in_parameters.BufferLength,
                in_parameters.NameLengthPtr, in_parameters.DataTypePtr, in_parameters.ColumnSizePtr, in_parameters.DecimalDigitsPtr,
                in_parameters.NullablePtr);
        }
        else
        {
            static constexpr AnsiGetterRules RULES = { false, false, false };
            // The lambda receives a wide buffer for the name in place of the application's ANSI
            // one. The other outputs are written straight through the caller's pointers.
            return AnsiOutputText::Run(in_statement.GetDiagManager(), in_parameters.ColumnName, in_parameters.BufferLength,
                in_parameters.NameLengthPtr, RULES, [&](SQLWCHAR* io_name, int32_t in_length) {
                    return in_statement.SQLDescribeColW(in_parameters.ColumnNumber, io_name, static_cast<SQLSMALLINT>(in_length),
                        in_parameters.NameLengthPtr, in_parameters.DataTypePtr, in_parameters.ColumnSizePtr,
                        in_parameters.DecimalDigitsPtr, in_parameters.NullablePtr);
                });
        }
    }

    template <bool WIDE>
    SQLRETURN SQLDescribeColTask<WIDE>::GetResults(TaskParameters& io_parameters)
    {
        SQLRETURN result = this->GetReturnCode();
        if constexpr (WIDE)
        {
            // Without output the caller's variables stay untouched. SQL_NEED_DATA is let through
            // beside the codes that HasOutput accepts.
            if (!CInterfaceUtilities::HasOutput(result) && result != SQL_NEED_DATA)
            {
                return result;
            }
            CopyOut(io_parameters.NameLengthPtr, m_nameLength);
            CopyOut(io_parameters.DataTypePtr, m_dataType);
            CopyOut(io_parameters.ColumnSizePtr, m_columnSize);
            CopyOut(io_parameters.DecimalDigitsPtr, m_decimalDigits);
            CopyOut(io_parameters.NullablePtr, m_nullable);
            // Needs both a buffer from when the task was created and a nonzero size in the
            // collecting call, which may pass other values than the first one did.
            if (!m_name.IsNull() && io_parameters.BufferLength != 0)
            {
                bool truncated = false;
                // m_nameLength can exceed what the task's buffer holds, so the copy is capped at
                // the buffer less its terminator: with room for 10 characters, a name of 25 gives
                // 9 and a name of 4 gives 4.
                CInterfaceUtilities::CopySQLWCHARBufferToDriverManager(m_name, std::min<SQLINTEGER>(m_nameLength, m_bufferLength - 1),
                    io_parameters.ColumnName, io_parameters.BufferLength, false, truncated, true);
                // Only a collecting buffer smaller than the first one adds a warning here, for
                // example 5 after 10. With the same size or more, the name was already cut when
                // the statement wrote it into the task's buffer, and that call's own result
                // stands.
                if (truncated && io_parameters.BufferLength < m_bufferLength)
                {
                    result = CInterfaceUtilities::PostTruncationWarning(&this->GetHandle().GetDiagManager(), result);
                }
            }
        }
        (void)io_parameters;
        return result;
    }

    // The header declares both forms extern, so they have to be instantiated here, where the
    // member definitions are visible.
    template class SQLDescribeColTask<false>;
    template class SQLDescribeColTask<true>;
}
}
