// A statement task kind whose one argument is SQL text (SQLExecDirect,
// SQLPrepare). The ANSI form converts the text for the wide operation; the
// wide form passes it on, and as a task keeps its own copy, so the worker
// never reads the application's buffer. Call names the kind and Perform,
// the wide operation.
#ifndef KOLVO_ODBC_STATEMENTTEXTTASK_H
#define KOLVO_ODBC_STATEMENTTEXTTASK_H

#include "odbc/cinterface/AnsiInputText.h"
#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/tasks/ODBCTask.h"
#include "platform/StepUtilities.h"
#include "support/AutoArrayPtr.h"

#include <type_traits>

namespace Kolvo
{
namespace ODBC
{
    template <typename Call, bool WIDE>
    class StatementTextTask : public StatementTask<StatementTextTask<Call, WIDE>>
    {
    public:
        typedef typename std::conditional<WIDE, SQLWCHAR, SQLCHAR>::type CharType;
        struct TaskParameters
        {
            CharType* StatementText;
            SQLINTEGER TextLength;
        };

        static constexpr TaskKind KIND = Call::KIND;
        static constexpr uint64_t FUNCTION_ID = Call::FUNCTION_ID;
        static constexpr const char* CLASS_NAME = Call::CLASS_NAME;
        static constexpr bool NEVER_ASYNC = false;
        static constexpr bool REPLACES_TEXT = true;

        StatementTextTask(Statement& in_statement, const TaskParameters& in_parameters) :
            StatementTask<StatementTextTask<Call, WIDE>>(in_statement), m_parameters(in_parameters)
        {
            // Refused before it is posted, as a call that runs at once.
            CInterfaceUtilities::CheckStatementText(in_parameters.StatementText, in_parameters.TextLength);
            if constexpr (WIDE)
            {
                Support::StepUtilities::SendStepMessage("CopyText_StatementTextTask");
                m_parameters.TextLength =
                    CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(in_parameters.StatementText, in_parameters.TextLength, m_text);
                m_parameters.StatementText = reinterpret_cast<SQLWCHAR*>(m_text.Get());
            }
        }

        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
        {
            // Before the call begins: a refused text changes nothing of the
            // statement, a prepared one stays prepared.
            CInterfaceUtilities::CheckStatementText(in_parameters.StatementText, in_parameters.TextLength);
            return Run(in_statement, in_parameters);
        }

        // Checked as it was posted: the copy of an empty text given with
        // SQL_NTS has the length 0.
        SQLRETURN RunTask() { return Run(this->GetHandle(), m_parameters); }

    private:
        static SQLRETURN Run(Statement& in_statement, const TaskParameters& in_parameters)
        {
            // The call begins as it enters, before an ANSI text is converted:
            // its query timeout counts from here, and a cancel meanwhile ends
            // it once the text is ready. However it ends before the statement
            // has it, the statement keeps no earlier text.
            const Statement::CallStart call(in_statement);
            return in_statement.RunBegunCall(call, REPLACES_TEXT, CLASS_NAME, "DoSynchronously", [&]() {
                if constexpr (WIDE)
                {
                    return Call::Perform(in_statement, in_parameters.StatementText, in_parameters.TextLength);
                }
                else
                {
                    AnsiInputText text(in_parameters.StatementText, in_parameters.TextLength, false);
                    return Call::Perform(in_statement, text.Get(), text.GetLength());
                }
            });
        }

        TaskParameters m_parameters;
        Support::AutoArrayPtr<unsigned char> m_text;
    };
}
}

#endif
