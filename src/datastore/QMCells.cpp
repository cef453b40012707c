/*
 * Writes values into holders after checking that the holder suits them, and raises an error
 * instead of writing when it does not. Fixed-size writes go through QMFixedBuffer, which compares
 * widths; the integer and character checks look at the holder's metadata first.
 */
#include "datastore/QMCells.h"

#include "support/ComponentIds.h"
#include "support/ErrorException.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadata.h"

KOLVO_TRACE_FILE("datastore/QMCells");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace Quillmarsh
{
    void QMThrowReceiveFailed()
    {
        KOLVO_THROW(ErrorException(DIAG_STMT_COMPLETION_UNKNOWN, DATASTORE_ERROR, kolvo_wstring(L"Recievefailed")));
    }

    void QMThrowSmallintOutOfRange(int32_t in_value)
    {
        KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, DATASTORE_ERROR, kolvo_wstring(L"SmallintOutOfRange"),
            std::vector<kolvo_wstring>(1, NumberConverter::ConvertInt32ToWString(in_value))));
    }

    void* QMFixedBuffer(SqlData* io_data, unsigned int in_size)
    {
        // A fixed holder keeps its own length whatever is asked, so a holder
        // of another width shows here instead of being overrun.
        io_data->SetLength(in_size);
        // For example, 4 bytes asked of a fixed 2-byte holder read back as 2, and the error is
        // raised before the caller gets a pointer.
        if (io_data->GetLength() != in_size)
        {
            QMThrowReceiveFailed();
        }
        return io_data->GetBuffer();
    }

    void QMWriteInteger(SqlData* io_data, int64_t in_value)
    {
        const SqlTypeMetadata* metadata = io_data->GetMetadata();
        // The width alone is not enough: a 4-byte REAL holder would otherwise take the bits of an
        // integer.
        if ((nullptr == metadata) || !metadata->IsIntegerType())
        {
            QMThrowReceiveFailed();
        }
        // The holder's width selects the case, and signed and unsigned types of one width share
        // it. The value has to fit that width; for SMALLINT cells, QMSmallint is the call that
        // checks the range.
        switch (io_data->GetLength())
        {
            case 1:
                // The cast sets the template type, and with it the number of bytes that
                // QMWriteFixed copies.
                QMWriteFixed(io_data, static_cast<int8_t>(in_value));
                break;
            case 2:
                QMWriteFixed(io_data, static_cast<int16_t>(in_value));
                break;
            case 4:
                QMWriteFixed(io_data, static_cast<int32_t>(in_value));
                break;
            case 8:
                QMWriteFixed(io_data, in_value);
                break;
            default:
                QMThrowReceiveFailed();
        }
    }

    void QMCheckCharacterHolder(SqlData* io_data)
    {
        // A holder without metadata counts as a mismatch, since its type can't be confirmed.
        const SqlTypeMetadata* metadata = io_data->GetMetadata();
        if ((nullptr == metadata) || !(metadata->IsCharacterType() || metadata->IsWideCharacterType()))
        {
            QMThrowReceiveFailed();
        }
    }
}
}
