// The data store's walk over the input values of every parameter set: at
// each set every input value is converted from the application's buffer
// (row-wise or column-wise, with the execution's bind offset) into its
// parameter's SQL value, or marked as pushed when it was sent piecewise at
// execution time. Converters are made once per parameter and execution.
#ifndef KOLVO_ODBC_INPUTPARAMSETITER_H
#define KOLVO_ODBC_INPUTPARAMSETITER_H

#include "dsi/interfaces/IParameterSetIter.h"
#include "odbc/querymanager/InputParameterSet.h"
#include "odbc/querymanager/ParameterSetStatusSet.h"
#include "support/AutoPtr.h"

#include <set>
#include <utility>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class ICToSqlConverter;
    class ILogger;
    class IWStreamConverter;
}

namespace ODBC
{
    class DiagManager;

    class InputParamSetIter : public DSI::IParameterSetIter
    {
    public:
        // (set number, parameter number) of the values pushed at execution.
        typedef std::set<std::pair<uint64_t, unsigned short>> PushedValues;

        InputParamSetIter(DiagManager* in_diagnostics,
            Support::ILogger* in_logger,
            AppDescriptor* in_apd,
            ImplParamDescriptor* in_ipd,
            unsigned short in_paramCount,
            const ParameterSetStatusSet& in_statusSet,
            const PushedValues& in_pushedValues);
        ~InputParamSetIter() override;

        // The next set, its values converted.
        bool Next() override;
        DSI::IParameterSet* GetParameterSet() override { return &m_parameterSet; }
        unsigned long long GetParameterSetIndex() override { return m_parameterSet.GetParameterSetIndex(); }
        unsigned long long GetParameterSetCount() override { return m_statusSet.GetStatusSetCount(); }
        bool IsEmpty() override { return m_parameterSet.IsEmpty(); }

        // The values of the set at the 1-based position (position + 1).
        void PullInput(uint64_t in_row);

    private:
        // Character data into a character parameter, re-encoded whole.
        void StreamInput(ExecuteParamSource& io_source, AppDescriptorRecord& in_record, short in_cType, uint64_t in_row);

        AppDescriptor* m_apd;
        InputParameterSet m_parameterSet;
        DiagManager* m_diagnostics;
        const ParameterSetStatusSet& m_statusSet;
        std::vector<unsigned char> m_pushed;
        ParameterSetStatusSet::ParameterSetIterator m_iterator;
        std::vector<Support::AutoPtr<Support::ICToSqlConverter>> m_converters;
        std::vector<Support::AutoPtr<Support::IWStreamConverter>> m_streamConverters;
        unsigned short m_paramCount;
    };
}
}

#endif
