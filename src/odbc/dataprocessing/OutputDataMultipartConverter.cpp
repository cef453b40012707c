/*
 * Builds converters that deliver character and binary values in pieces, and picks the strategy
 * that does the delivering. A factory method pairs the converter with an adaptor as its source of
 * bytes; PrepareStrategy then resolves the C type, keeps or replaces the strategy and hands it the
 * target. The strategy, not the converter, remembers how far into the value reading has come, so
 * replacing it puts the offset back to 0. Restart has to be called before a new value, or delivery
 * goes on from the old offset.
 */
#include "odbc/dataprocessing/OutputDataMultipartConverter.h"

#include "conversion/TypeConversionInfo.h"
#include "dsi/DSIDriverSingleton.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/properties/DSIConnPropertyKeys.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "odbc/dataprocessing/OutputDataAnsiBinaryStrategy.h"
#include "odbc/dataprocessing/OutputDataCopyStrategy.h"
#include "odbc/dataprocessing/OutputDataWStreamStrategy.h"
#include "odbc/dataprocessing/OutputParamAdaptor.h"
#include "odbc/dataprocessing/ResultSetAdaptor.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "support/kolvo_wstring.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlCDataTypeUtilities.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // Without a driver instance the property reads as 0, so the comparison with 1 in
        // InitializeStrategy fails and no re-encoding for binary buffers takes place.
        uint64_t DriverProperty(int in_key)
        {
            DSI::IDriver* driver = DSI::DSIDriverSingleton::GetDSIDriver();
            return (driver == nullptr) ? 0 : AttributeUtilities::ToUInt64(driver->GetProperty(in_key));
        }
    }

    OutputDataMultipartConverter::OutputDataMultipartConverter(
        DSI::IConnection* in_connection,
        AutoPtr<OutputDataSourceAdaptor> in_adaptor,
        DiagManager* in_diagnostics,
        unsigned short in_column,
        bool in_fullLength) :
        OutputDataConverter(in_connection, std::move(in_adaptor), in_diagnostics, in_column),
        m_fullLength(in_fullLength)
    {
    }

    OutputDataMultipartConverter::~OutputDataMultipartConverter()
    {
        // The strategy refers to the adaptor, which the base deletes.
        m_strategy.Reset();
    }

    AutoPtr<OutputDataMultipartConverter> OutputDataMultipartConverter::MakeNewResultSetMultipartConverter(
        DSI::IConnection* in_connection, DiagManager* in_diagnostics, unsigned short in_column, DSI::IResult* in_result, bool in_fullLength)
    {
        AutoPtr<OutputDataSourceAdaptor> adaptor(new ResultSetAdaptor(*in_connection, in_result, in_column));
        return AutoPtr<OutputDataMultipartConverter>(
            new OutputDataMultipartConverter(in_connection, std::move(adaptor), in_diagnostics, in_column, in_fullLength));
    }

    AutoPtr<OutputDataMultipartConverter> OutputDataMultipartConverter::MakeNewOutputParameterMultipartConverter(
        DSI::IConnection* in_connection, DiagManager* in_diagnostics, unsigned short in_parameter, SqlData* in_value)
    {
        AutoPtr<OutputDataSourceAdaptor> adaptor(new OutputParamAdaptor(in_value, in_parameter));
        // The adaptor hands out the whole value in one read, so its full length can be counted
        // without another.
        return AutoPtr<OutputDataMultipartConverter>(
            new OutputDataMultipartConverter(in_connection, std::move(adaptor), in_diagnostics, in_parameter, true));
    }

    bool OutputDataMultipartConverter::RequiresMultipartConverter(DSI::IConnection* in_connection, short in_sqlType, short in_cType)
    {
        return in_connection->GetSqlDataTypeUtilities()->IsCharacterOrBinaryType(in_sqlType) &&
            in_connection->GetSqlCDataTypeUtilities()->IsCharacterOrBinaryType(in_cType);
    }

    short OutputDataMultipartConverter::ResolveCType(short in_cType) const
    {
        if (in_cType != SQL_C_DEFAULT)
        {
            return in_cType;
        }
        const TypeConversionInfo* info = m_connection->GetTypeConversionInfo();
        return TypeConversionInfo::GetSqlTypeForTDWType(info->GetCDefaultType(m_adaptor->GetSourceType().GetTDWType()));
    }

    // Tests run from the special cases to the general one: binary buffer, binary source, plain
    // copy, then re-encoding. CanCopy is therefore asked only about non-binary sources and
    // non-binary buffers.
    void OutputDataMultipartConverter::InitializeStrategy(short in_cType)
    {
        const short cType = ResolveCType(in_cType);
        // Dropped before the replacement is built: if a constructor throws, the converter holds no
        // strategy and the next PrepareStrategy builds one anew.
        m_strategy.Reset();
        const SqlTypeMetadata& source = m_adaptor->GetSourceType();
        const bool isCharacter = source.IsCharacterType();
        const bool isWide = source.IsWideCharacterType();
        if (cType == SQL_C_BINARY)
        {
            if ((isCharacter || isWide) && DriverProperty(DSI::DSI_DRIVER_CHAR_TO_BINARY) == 1)
            {
                const EncodingType charEncoding = static_cast<EncodingType>(DriverProperty(DSI::DSI_DRIVER_DATABASE_CHAR_ENCODING));
                const EncodingType wideEncoding = static_cast<EncodingType>(DriverProperty(DSI::DSI_DRIVER_DATABASE_WCHAR_ENCODING));
                // Text already in the database encoding falls through to the plain binary strategy
                // below; only a differing encoding needs the stream.
                if (isCharacter && source.GetEncoding() != charEncoding)
                {
                    m_strategy.Attach(new OutputDataWStreamStrategy(*this, cType, charEncoding, m_fullLength));
                    return;
                }
                if (isWide && source.GetEncoding() != wideEncoding)
                {
                    m_strategy.Attach(new OutputDataWStreamStrategy(*this, cType, wideEncoding, m_fullLength));
                    return;
                }
            }
            m_strategy.Attach(new OutputDataAnsiBinaryStrategy(*this, cType, m_fullLength));
            return;
        }
        if (source.IsBinaryType())
        {
            m_strategy.Attach(new OutputDataAnsiBinaryStrategy(*this, cType, m_fullLength));
            return;
        }
        if (CanCopy(*m_adaptor, cType))
        {
            m_strategy = CreateNewOutputDataCopyStrategy(*this, *m_adaptor, cType, m_fullLength);
            return;
        }
        // Only SQL_C_CHAR follows the connection's application encoding; SQL_C_WCHAR takes the
        // driver manager's. Both are read when the strategy is built, so a later change doesn't
        // reach an existing strategy.
        const EncodingType target = (cType == SQL_C_CHAR)
            ? static_cast<EncodingType>(AttributeUtilities::ToUInt64(m_connection->GetProperty(DSI::DSI_CONN_APP_CHAR_ENCODING)))
            : kolvo_wstring::s_driverManagerEncoding.load();
        m_strategy.Attach(new OutputDataWStreamStrategy(*this, cType, target, m_fullLength));
    }

    void OutputDataMultipartConverter::Clear()
    {
        m_strategy.Reset();
    }

    // Comparing resolved types lets SQL_C_DEFAULT and the type it resolves to share one strategy.
    // Two calls with SQL_C_CHAR therefore continue at the same offset, while a switch to
    // SQL_C_WCHAR builds a strategy that begins at offset 0.
    OutputDataMultipartStrategy& OutputDataMultipartConverter::PrepareStrategy(SqlCData* in_target)
    {
        const short cType = ResolveCType(in_target->GetMetadata()->GetCType());
        if (m_strategy.IsNull() || m_strategy->GetCType() != cType)
        {
            InitializeStrategy(cType);
        }
        m_strategy->SetTarget(in_target);
        return *m_strategy;
    }

    void OutputDataMultipartConverter::Restart()
    {
        if (!m_strategy.IsNull())
        {
            m_strategy->Restart();
        }
        else
        {
            // A strategy built later starts with its own offset and flag but leaves the adaptor's
            // flag alone, so that one is set here.
            m_adaptor->SetHasMore(true);
        }
    }
}
}
