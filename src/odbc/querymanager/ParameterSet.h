// The parameters of one parameter set as the data store sees them: one
// source per parameter of the set's direction, in parameter order, and the
// set number of the set being walked.
#ifndef KOLVO_ODBC_PARAMETERSET_H
#define KOLVO_ODBC_PARAMETERSET_H

#include "dsi/interfaces/IParameterSet.h"
#include "odbc/descriptor/ExecuteParamSource.h"
#include "support/AutoVector.h"

#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    class AppDescriptor;
    class AppDescriptorRecord;
    class ImplParamDescriptor;

    class ParameterSet : public DSI::IParameterSet
    {
    public:
        ~ParameterSet() override;

        void GetParamSources(std::vector<DSI::IParameterSource*>& out_sources) override;
        // The statement's parameter count, whatever the sources are.
        unsigned short GetTotalNumParams() override { return m_totalParams; }

        void Next() { ++m_setIndex; }
        uint64_t GetParameterSetIndex() const { return m_setIndex; }
        bool IsEmpty() const { return m_sources.empty(); }
        const Support::AutoVector<ExecuteParamSource>& GetSources() const { return m_sources; }

        // Points the record's length and data offsets at the set in the
        // given position, by the APD's bind type and execution bind offset.
        static void PointRecordAtSet(const AppDescriptor& in_apd, AppDescriptorRecord& io_record, uint64_t in_position);

    protected:
        // A source per parameter whose direction is one of the two given:
        // input sources, or output sources.
        ParameterSet(ImplParamDescriptor* in_ipd, unsigned short in_paramCount, bool in_isInput);

    private:
        Support::AutoVector<ExecuteParamSource> m_sources;
        unsigned short m_totalParams;
        uint64_t m_setIndex;
    };
}
}

#endif
