// A prepared statement of a data store: parameters, execution and results.
//
// CancelExecute arrives from SQLCancel on another thread while Execute may
// be running.
#ifndef KOLVO_DSI_IQUERYEXECUTOR_H
#define KOLVO_DSI_IQUERYEXECUTOR_H

#include "dsi/interfaces/DSITypes.h"
#include "support/IWarningListener.h"

namespace Kolvo
{
namespace DSI
{
    class IParameterManager;
    class IParameterSetIter;
    class IParameterSetStatusSet;
    class IParameterSource;
    class IResults;

    class IQueryExecutor
    {
    public:
        virtual ~IQueryExecutor() {}

        virtual void CancelExecute() = 0;
        virtual void ClearCancel() = 0;
        // Registers the parameters that the statement text declares.
        virtual void PopulateParameters(IParameterManager* in_manager) = 0;
        // One piece of data supplied at execution.
        virtual void PushParamData(unsigned long long in_parameterSet, IParameterSource* in_source) = 0;
        // The pushed pieces are complete.
        virtual void FinalizePushedParamData() = 0;
        // Runs every parameter set; warnings go to the listener.
        virtual void Execute(
            Support::IWarningListener* in_listener,
            IParameterSetIter* in_inputs,
            IParameterSetIter* in_outputs,
            IParameterSetStatusSet* io_statuses) = 0;
        // Owned by the executor.
        virtual IResults* GetResults() = 0;
        virtual unsigned short GetNumParams() = 0;
        // DSI_PUSHED_PARAM_GATHERED unless a data store streams.
        virtual DSIPushedParamMode GetPushedParamMode();
        // The next pushed parameter the executor wants. Refused unless a
        // data store streams parameter data.
        virtual bool GetNextPushedParamRequested(unsigned long long& out_parameterSet, unsigned short& out_parameter);
    };
}
}

#endif
