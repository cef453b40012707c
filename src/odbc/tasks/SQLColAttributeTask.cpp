/*
 * Answers a column attribute query at once or on a worker, for wide and ANSI callers. Both ways go
 * through DoSynchronously, which calls the statement's wide getter and has texts converted for the
 * ANSI form. A wide task for a text field points its copy of the parameters at its own members,
 * and GetResults copies them out later; other tasks keep the application's pointers and write
 * through them directly.
 */
#include "odbc/tasks/SQLColAttributeTask.h"

#include "odbc/cinterface/AnsiOutputText.h"
#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/descriptor/DescriptorHelper.h"
#include "odbc/statement/Statement.h"

#include <algorithm>

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    template <bool WIDE>
    SQLColAttributeTask<WIDE>::SQLColAttributeTask(Statement& in_statement, const TaskParameters& in_parameters) :
        StatementTask<SQLColAttributeTask<WIDE>>(in_statement),
        m_parameters(in_parameters),
        m_isStringField(DescriptorHelper::IsStringField(static_cast<short>(in_parameters.FieldIdentifier))),
        m_bufferLength(in_parameters.BufferLength),
        m_stringLength(0),
        m_numericAttribute(0)
    {
        if (WIDE && m_isStringField)
        {
            m_parameters.CharacterAttributePtr = nullptr;
            // A negative length would become a huge size in the cast below, so only a positive one
            // is allocated; otherwise the text pointer stays null.
            if (in_parameters.CharacterAttributePtr != nullptr && in_parameters.BufferLength > 0)
            {
                m_text = AutoArrayPtr<unsigned char>(static_cast<size_t>(in_parameters.BufferLength));
                m_parameters.CharacterAttributePtr = m_text.Get();
            }
            // Redirected even when the application passed null, since GetResults needs the length
            // to know how much text to copy.
            m_parameters.StringLengthPtr = &m_stringLength;
            m_parameters.NumericAttributePtr = &m_numericAttribute;
        }
    }

    template <bool WIDE>
    SQLRETURN SQLColAttributeTask<WIDE>::DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
    {
        // Only a text's length counts, whatever the buffer. The wide form
        // looks the field up only for a negative length; the ANSI form
        // converts texts, so it always needs to know.
        const bool text = (!WIDE || in_parameters.BufferLength < 0) &&
            DescriptorHelper::IsStringField(static_cast<short>(in_parameters.FieldIdentifier));
        // With a length of -1 a text field is checked and a numeric field is not; with 20 the wide
        // form skips even the lookup.
        if (text)
        {
            CInterfaceUtilities::CheckBufferLength(in_parameters.BufferLength);
        }
        if (WIDE || !text)
        {
            return in_statement.SQLColAttributeW(in_parameters.ColumnNumber, in_parameters.FieldIdentifier,
                in_parameters.CharacterAttributePtr, in_parameters.BufferLength, in_parameters.StringLengthPtr,
                in_parameters.NumericAttributePtr);
        }
        static constexpr AnsiGetterRules RULES = { true, true, false };
        return AnsiOutputText::Run(in_statement.GetDiagManager(), in_parameters.CharacterAttributePtr, in_parameters.BufferLength,
            in_parameters.StringLengthPtr, RULES, [&](SQLWCHAR* io_text, int32_t in_length) {
                return in_statement.SQLColAttributeW(in_parameters.ColumnNumber, in_parameters.FieldIdentifier, io_text,
                    static_cast<SQLSMALLINT>(in_length), in_parameters.StringLengthPtr, in_parameters.NumericAttributePtr);
            });
    }

    template <bool WIDE>
    SQLRETURN SQLColAttributeTask<WIDE>::GetResults(TaskParameters& io_parameters)
    {
        SQLRETURN result = this->GetReturnCode();
        if (!WIDE || !m_isStringField || (!CInterfaceUtilities::HasOutput(result) && result != SQL_NEED_DATA))
        {
            return result;
        }
        // These are the collecting call's pointers, which may be null even if the posting call's
        // were not.
        if (io_parameters.StringLengthPtr != nullptr)
        {
            *io_parameters.StringLengthPtr = m_stringLength;
        }
        if (io_parameters.NumericAttributePtr != nullptr)
        {
            *io_parameters.NumericAttributePtr = m_numericAttribute;
        }
        if (!m_text.IsNull() && io_parameters.BufferLength != 0)
        {
            // Room for the terminator is taken off. With a 20-byte buffer and 2-byte code units,
            // room is 18: a length of 30 copies 18 bytes, a length of 10 copies 10. A 1-byte
            // buffer gives -1, raised to 0.
            const SQLINTEGER room = m_bufferLength - CInterfaceUtilities::GetCodeUnitSize();
            bool truncated = false;
            CInterfaceUtilities::CopySQLWCHARBufferToDriverManager(m_text, std::max<SQLINTEGER>(0, std::min<SQLINTEGER>(m_stringLength, room)),
                static_cast<SQLWCHAR*>(io_parameters.CharacterAttributePtr), io_parameters.BufferLength, true, truncated, true);
            // Posted only when the collecting buffer is smaller than the one the task ran with,
            // such as 10 bytes after 20; at equal size the run's own return code stands.
            if (truncated && io_parameters.BufferLength < m_bufferLength)
            {
                result = CInterfaceUtilities::PostTruncationWarning(&this->GetHandle().GetDiagManager(), result);
            }
        }
        return result;
    }

    // The member definitions are in this source file, so both forms are instantiated here for
    // other files to link against.
    template class SQLColAttributeTask<false>;
    template class SQLColAttributeTask<true>;
}
}
