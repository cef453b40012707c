/*
 * Builds the list of sources for one direction of a statement's parameters and computes where a
 * given set lies in the application's arrays. The constructor reads each parameter's direction
 * from the IPD and makes a source where it matches, so there may be fewer sources than parameters.
 */
#include "odbc/querymanager/ParameterSet.h"

#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/Trace.h"
#include "typeddata/SqlCData.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/querymanager/ParameterSet");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    ParameterSet::ParameterSet(ImplParamDescriptor* in_ipd, unsigned short in_paramCount, bool in_isInput) :
        m_totalParams(in_paramCount),
        m_setIndex(0)
    {
        m_sources.reserve(in_paramCount);
        // The counter is wider than the parameter number, so that a count of 65535 still ends the
        // loop.
        for (unsigned int p = 1; p <= in_paramCount; ++p)
        {
            const unsigned short parameter = static_cast<unsigned short>(p);
            ImplParamDescriptorRecord* record = in_ipd->GetExistingRecord(parameter);
            if (record == nullptr)
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"DescRecNotFound")));
            }
            int16_t type = SQL_PARAM_INPUT;
            record->GetField(nullptr, SQL_DESC_PARAMETER_TYPE, &type, 0, nullptr, false);
            // An input/output parameter gets a source in both directions; a type outside these
            // three gets none.
            const bool wanted = in_isInput ? (type == SQL_PARAM_INPUT || type == SQL_PARAM_INPUT_OUTPUT)
                                           : (type == SQL_PARAM_INPUT_OUTPUT || type == SQL_PARAM_OUTPUT);
            if (wanted)
            {
                m_sources.PushBack(AutoPtr<ExecuteParamSource>(in_ipd->MakeNewExecuteParamSource(parameter, in_isInput)));
            }
        }
    }

    ParameterSet::~ParameterSet()
    {
    }

    // Hands out plain pointers to sources that m_sources holds, so they must not be used after
    // this set is gone.
    void ParameterSet::GetParamSources(std::vector<DSI::IParameterSource*>& out_sources)
    {
        out_sources.assign(m_sources.begin(), m_sources.end());
    }

    // The position is 0-based and counts ignored sets. With a bind offset of 16 and position 2,
    // row-wise binding with 64-byte rows gives 144 for both offsets. Column-wise, a target
    // capacity of 10 and an 8-byte SQLLEN give 36 for the data and 32 for the length.
    void ParameterSet::PointRecordAtSet(const AppDescriptor& in_apd, AppDescriptorRecord& io_record, uint64_t in_position)
    {
        const uint64_t bindOffset = in_apd.m_bindOffset;
        const uint64_t bindType = in_apd.GetHeader().m_bindType;
        SqlCData& data = *io_record.GetCData();
        uint64_t lengthOffset = 0;
        uint64_t dataOffset = 0;
        if (bindType != SQL_BIND_BY_COLUMN)
        {
            lengthOffset = dataOffset = bindOffset + bindType * in_position;
        }
        else
        {
            lengthOffset = bindOffset + sizeof(SQLLEN) * in_position;
            dataOffset = bindOffset + static_cast<uint64_t>(data.GetTargetCapacity()) * in_position;
        }
        io_record.m_lengthOffset = lengthOffset;
        data.SetOffset(static_cast<long long>(dataOffset));
    }
}
}
