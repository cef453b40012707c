// The records of an application descriptor or of the IPD, indexed by record
// number; a null entry is a record that does not exist. The table owns its
// records. No lock: its descriptor holds its own.
#ifndef KOLVO_ODBC_DESCRIPTORRECORDTABLE_H
#define KOLVO_ODBC_DESCRIPTORRECORDTABLE_H

#include "odbc/exceptions/NoDataException.h"
#include "support/AutoVector.h"
#include "support/ErrorException.h"

#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    template <typename Record>
    class DescriptorRecordTable : public Support::AutoVector<Record>
    {
    public:
        bool Has(unsigned short in_recNumber) const
        {
            return in_recNumber < this->size() && (*this)[in_recNumber] != nullptr;
        }

        // Record n, or the default record for a number without one; a
        // number past the table raises NoDataException with the key.
        const Record* GetOrDefault(unsigned short in_recNumber, const Record& in_default, const wchar_t* in_noDataKey) const
        {
            if (in_recNumber >= this->size())
            {
                throw NoDataException(Support::kolvo_wstring(in_noDataKey));
            }
            const Record* record = (*this)[in_recNumber];
            return (record == nullptr) ? &in_default : record;
        }

        // The largest record number from 1 up that exists; 0 when none.
        int16_t GetLastRecordNumber() const
        {
            for (size_t i = this->size(); i > 1; --i)
            {
                if ((*this)[i - 1] != nullptr)
                {
                    return static_cast<int16_t>(i - 1);
                }
            }
            return 0;
        }

        // Records 1 to n exist and the count reaches n; otherwise 07002
        // "DescRecNotSeq".
        void CheckSequential(int16_t in_count, unsigned short in_needed) const
        {
            bool sequential = in_count >= static_cast<int>(in_needed);
            for (unsigned short i = 1; sequential && i <= in_needed; ++i)
            {
                sequential = Has(i);
            }
            if (!sequential)
            {
                throw Support::ErrorException(
                    Support::DIAG_COUNT_FIELD_INCORRECT, Support::ODBC_ERROR, Support::kolvo_wstring(L"DescRecNotSeq"));
            }
        }

        // Deletes record n; when it was the last one counted, the table ends
        // at it and the count falls to the record before. False when the
        // record does not exist: nothing changes.
        bool Drop(unsigned short in_recNumber, int16_t& io_count)
        {
            if (!Has(in_recNumber))
            {
                return false;
            }
            delete (*this)[in_recNumber];
            (*this)[in_recNumber] = nullptr;
            if (in_recNumber == static_cast<uint16_t>(io_count))
            {
                this->DeleteResize(in_recNumber);
                io_count = GetLastRecordNumber();
            }
            return true;
        }
    };
}
}

#endif
