// Names one SQL-level error: the diagnostic state and message key of its row
// in the error table, and the row and column it belongs to (-1 when unknown).
#ifndef KOLVO_SQLENGINE_SESQLERROR_H
#define KOLVO_SQLENGINE_SESQLERROR_H

#include "sqlengine/errors/SESqlErrorType.h"
#include "support/kolvo_wstring.h"

#include <cstdint>

namespace Kolvo
{
namespace SQLEngine
{
    class SESqlError
    {
    public:
        struct Row
        {
            int32_t m_type;
            int32_t m_diagState;
            const char* m_msgKey;
        };

        // One row per type, indexed by the type.
        static const Row s_errorTable[SE_SQL_ERROR_TYPE_COUNT];

        explicit SESqlError(SESqlErrorType in_type);
        SESqlError(SESqlErrorType in_type, int64_t in_rowNum, int32_t in_colNum);

        // Takes the state and key of another type; row and column stay.
        void Init(SESqlErrorType in_type);

        Kolvo::Support::DiagState GetDiagState() const
        {
            return static_cast<Kolvo::Support::DiagState>(m_diagState);
        }
        const Kolvo::Support::kolvo_wstring& GetMsgKey() const { return m_msgKey; }
        int64_t GetRowNumber() const { return m_rowNum; }
        int32_t GetColNumber() const { return m_colNum; }

    private:
        int32_t m_diagState;
        int64_t m_rowNum;
        int32_t m_colNum;
        Kolvo::Support::kolvo_wstring m_msgKey;
    };
}
}

#endif
