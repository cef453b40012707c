/*
 * Keeps a record's verbose type, its date/time or interval subcode and its concise type in step.
 * SetType goes from the verbose type and the stored subcode to a concise type and hands that to
 * the virtual SetConciseType; SetTypeAndIntervalCode goes the other way. CheckConsistency changes
 * nothing and raises on the first mismatch it finds. Which plain types are legal is left to the
 * derived class, while date/time, interval and custom types are looked up through the connection's
 * type utilities.
 */
#include "odbc/descriptor/DescriptorRecord.h"

#include "dsi/interfaces/IConnection.h"
#include "odbc/descriptor/DescriptorHelper.h"
#include "support/BadPrecisionException.h"
#include "support/BadScaleException.h"
#include "support/ErrorException.h"
#include "support/Trace.h"
#include "typeddata/SqlCDataTypeUtilities.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/TypeMetadata.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/descriptor/DescriptorRecord");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        [[noreturn]] void ThrowInconsistent(const wchar_t* in_key)
        {
            KOLVO_THROW(ErrorException(DIAG_INCONSISTENT_DSCPTR_INFO, ODBC_ERROR, kolvo_wstring(in_key)));
        }

        // The caught exception's component, key (or text) and parameters
        // under another state.
        [[noreturn]] void Rethrow(DiagState in_state, const ErrorException& in_caught)
        {
            // The constructor with parameters is used only when there are some to carry over.
            if (in_caught.HasMessageParams())
            {
                KOLVO_THROW(ErrorException(
                    in_state, in_caught.GetComponentId(), in_caught.GetMessageKeyOrText(), in_caught.GetMessageParams()));
            }
            KOLVO_THROW(ErrorException(in_state, in_caught.GetComponentId(), in_caught.GetMessageKeyOrText()));
        }
    }

    // Code 0 lies outside both subcode ranges, so SetType refuses 9 and 10 until a subcode has
    // been set.
    DescriptorRecord::DescriptorRecord(DSI::IConnection& in_connection) :
        m_type(SQL_C_DEFAULT), m_intervalCode(0), m_connection(in_connection)
    {
    }

    DescriptorRecord::~DescriptorRecord()
    {
    }

    void DescriptorRecord::SetType(short in_type, short /* in_currentConciseType */)
    {
        if (in_type == SQL_INTERVAL)
        {
            if (!DescriptorHelper::IsIntervalCode(m_intervalCode))
            {
                ThrowInconsistent(L"InvalidIntervalCode");
            }
            // Interval code 3 gives concise type 103. m_type is not written here, unlike in the
            // branch for plain types.
            SetConciseType(static_cast<short>(100 + m_intervalCode));
        }
        else if (in_type == SQL_DATETIME)
        {
            if (!DescriptorHelper::IsDatetimeCode(m_intervalCode))
            {
                ThrowInconsistent(L"InvalidDatetimeCodeIdent");
            }
            SetConciseType(static_cast<short>(90 + m_intervalCode));
        }
        else
        {
            if (!IsLegalGeneralType(in_type))
            {
                ThrowInconsistent(L"IllegalDescType");
            }
            m_type = in_type;
            SetConciseType(in_type);
        }
    }

    void DescriptorRecord::SetTypeAndIntervalCode(short in_conciseType)
    {
        // 103 splits into type 10 and code 3, 93 into 9 and 3; a plain type such as 4 stays as it
        // is, with code 0.
        m_type = DescriptorHelper::GetDescTypeFromConciseType(in_conciseType);
        m_intervalCode = DescriptorHelper::GetIntervalCodeFromConciseType(in_conciseType);
    }

    bool DescriptorRecord::IsLegalConciseType(short in_conciseType) const
    {
        const SqlDataTypeUtilities* sqlUtilities = m_connection.GetSqlDataTypeUtilities();
        return IsLegalGeneralType(in_conciseType) || sqlUtilities->IsDatetimeType(in_conciseType) ||
            sqlUtilities->IsIntervalType(in_conciseType) ||
            m_connection.GetSqlCDataTypeUtilities()->IsSupportedCustomType(in_conciseType) ||
            sqlUtilities->IsSupportedCustomType(in_conciseType);
    }

    bool DescriptorRecord::IsLegalType(short in_type, short in_conciseType) const
    {
        const SqlDataTypeUtilities* sqlUtilities = m_connection.GetSqlDataTypeUtilities();
        if (IsLegalGeneralType(in_type) || m_connection.GetSqlCDataTypeUtilities()->IsSupportedCustomType(in_type) ||
            sqlUtilities->IsSupportedCustomType(in_type))
        {
            return true;
        }
        // The verbose types 10 and 9 are legal here only beside a concise type of their own
        // family: 10 with 103 passes, 10 with 4 does not.
        if (in_type == SQL_INTERVAL)
        {
            return sqlUtilities->IsIntervalType(in_conciseType);
        }
        if (in_type == SQL_DATETIME)
        {
            return sqlUtilities->IsDatetimeType(in_conciseType);
        }
        return false;
    }

    void DescriptorRecord::CheckConsistency(short in_conciseType, const TypeMetadata* in_metadata) const
    {
        // The types are checked before the subcode and the subcode before the metadata, so the
        // caller sees the most basic disagreement first.
        if (!IsLegalType(m_type, in_conciseType))
        {
            ThrowInconsistent(L"IllegalDescType");
        }
        if (!IsLegalConciseType(in_conciseType))
        {
            ThrowInconsistent(L"IllegalDescConciseType");
        }
        if (m_type == SQL_INTERVAL && !DescriptorHelper::IsIntervalCode(m_intervalCode))
        {
            ThrowInconsistent(L"InvalidIntervalCode");
        }
        if (m_type == SQL_DATETIME && !DescriptorHelper::IsDatetimeCode(m_intervalCode))
        {
            ThrowInconsistent(L"InvalidDatetimeCodeIdent");
        }
        // Scale and precision failures become HY104, other metadata failures HY021; an exception
        // outside these three types passes through.
        try
        {
            in_metadata->CheckValidity();
        }
        catch (const BadScaleException& e)
        {
            Rethrow(DIAG_INVALID_PRECISION_OR_SCALE, e);
        }
        catch (const BadPrecisionException& e)
        {
            Rethrow(DIAG_INVALID_PRECISION_OR_SCALE, e);
        }
        catch (const BadTypeMetadataException& e)
        {
            Rethrow(DIAG_INCONSISTENT_DSCPTR_INFO, e);
        }
    }
}
}
