// The strategy that goes through the SQL-to-C converter of the pair chunk by
// chunk: binary data into binary buffers, or into character buffers as
// hexadecimal text, and character data into binary buffers. Each chunk is
// sized so that its output fits the room left.
#ifndef KOLVO_ODBC_OUTPUTDATAANSIBINARYSTRATEGY_H
#define KOLVO_ODBC_OUTPUTDATAANSIBINARYSTRATEGY_H

#include "odbc/dataprocessing/OutputDataMultipartStrategy.h"
#include "support/AutoPtr.h"

namespace Kolvo
{
namespace Support
{
    class ISqlToCConverter;
    class SqlCData;
}

namespace ODBC
{
    class DiagManager;

    class OutputDataAnsiBinaryStrategy : public OutputDataMultipartStrategy
    {
    public:
        OutputDataAnsiBinaryStrategy(OutputDataMultipartConverter& in_converter, short in_cType, bool in_fullLength);
        ~OutputDataAnsiBinaryStrategy() override;

        // The indicator is 0 for a value (SQL_NULL_DATA for NULL); the
        // length the bytes written once the value is complete, else the full
        // length or SQL_NO_TOTAL.
        bool Convert(SQLLEN* out_length, SQLLEN* out_indicator) override;
        void ChildReInitialize() override;

    private:
        // Source bytes per output byte pair when the output is hexadecimal
        // text, else 0.
        int64_t GetHexUnitSize() const;

        Support::AutoPtr<Support::ISqlToCConverter> m_sqlToCConverter;
        Support::AutoPtr<Support::SqlCData> m_scratchTarget;
        DiagManager* m_diagnostics;
        int64_t m_lastOutputLength;
        int64_t m_converterKey;
    };
}
}

#endif
