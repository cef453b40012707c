// One parameter of one execution, on its input side or its output side:
// the value converted from the application's buffer (or marked pushed at
// execution time, or the default), or the place for an output value.
#ifndef KOLVO_ODBC_EXECUTEPARAMSOURCE_H
#define KOLVO_ODBC_EXECUTEPARAMSOURCE_H

#include "odbc/descriptor/DataParamSource.h"

namespace Kolvo
{
namespace ODBC
{
    class ExecuteParamSource : public DataParamSource
    {
    public:
        // The value starts NULL. The record's binding-changed flag is
        // cleared, except by the input side of an input/output parameter,
        // whose output side is made later and must still see it.
        ExecuteParamSource(ImplParamDescriptorRecord& in_record, bool in_isInput);

        bool IsPushedValue() override { return m_pushed; }
        // The output side raises "CannotReadFromOutputParam", a pushed value
        // "CannotReadFromPushedParam".
        const void* GetInputData(unsigned int& out_length) override;
        Support::SqlData* GetInputSqlData() override;
        // The output side hands out the value (and remembers it did); the
        // input side raises "WriteToDefaultParam" or "WriteToInputParam".
        Support::SqlData* GetSqlDataForOutput() override;

        // For the input iterator, before each parameter set: not NULL, not
        // the default, not pushed.
        void ResetInput();
        void SetPushed(bool in_pushed) { m_pushed = in_pushed; }

        bool IsInput() const { return m_isInput; }
        bool WasSqlDataForOutputRequested() const { return m_outputRequested; }

    private:
        void CheckReadable() const;

        bool m_isInput;
        bool m_pushed;
        bool m_outputRequested;
    };
}
}

#endif
