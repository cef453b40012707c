// The data store's walk over the output values of every parameter set: the
// output values of a set are written into the application's buffers when
// the data store moves on to the next set (those of the last set by the
// final move). A set whose output fails is marked as an error.
#ifndef KOLVO_ODBC_OUTPUTPARAMSETITER_H
#define KOLVO_ODBC_OUTPUTPARAMSETITER_H

#include "dsi/interfaces/IParameterSetIter.h"
#include "odbc/dataprocessing/OutputDataConverter.h"
#include "odbc/querymanager/OutputParameterSet.h"
#include "odbc/querymanager/ParameterSetStatusSet.h"
#include "support/AutoPtr.h"

#include <vector>

namespace Kolvo
{
namespace Support
{
    class ILogger;
}

namespace ODBC
{
    class DiagManager;

    class OutputParamSetIter : public DSI::IParameterSetIter
    {
    public:
        OutputParamSetIter(DiagManager* in_diagnostics,
            Support::ILogger* in_logger,
            AppDescriptor* in_apd,
            ImplParamDescriptor* in_ipd,
            ParameterSetStatusSet& io_statusSet,
            unsigned short in_paramCount);
        ~OutputParamSetIter() override;

        // Writes the values of the set left, then moves to the next set.
        bool Next() override;
        DSI::IParameterSet* GetParameterSet() override { return &m_parameterSet; }
        unsigned long long GetParameterSetIndex() override { return m_parameterSet.GetParameterSetIndex(); }
        unsigned long long GetParameterSetCount() override { return m_statusSet.GetStatusSetCount(); }
        bool IsEmpty() override { return m_parameterSet.IsEmpty(); }

        // The current set's output values into the application's buffers.
        void PushOutput();
        // Points every output parameter's record at the set in the 1-based
        // position.
        void SetOffsetOnAPD(uint64_t in_row);

    private:
        AppDescriptor* m_apd;
        OutputParameterSet m_parameterSet;
        DiagManager* m_diagnostics;
        ParameterSetStatusSet& m_statusSet;
        ParameterSetStatusSet::ParameterSetIterator m_iterator;
        std::vector<Support::AutoPtr<OutputDataConverter>> m_converters;
        std::vector<unsigned char> m_isMultipart;
        bool m_pending;
    };
}
}

#endif
