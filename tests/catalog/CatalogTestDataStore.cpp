/*
 * Builds the chain from driver to data engine for the catalog tests and serves their rows from
 * memory. Each object creates the next and passes itself as the parent, so parents must outlive
 * their children. The metadata source has to be moved onto a row before cells are read from it by
 * tag.
 */
#include "CatalogTestDataStore.h"

#include "dsi/TestSettings.h"
#include "dsi/results/DSITypeUtilities.h"
#include "support/AttributeData.h"
#include "typeddata/SqlData.h"

#include <algorithm>
#include <cstring>

namespace KolvoCatalogTest
{
    using namespace Kolvo::DSI;
    using Kolvo::Support::AttributeData;

    IEnvironment* Driver::CreateEnvironment()
    {
        return new Environment(this);
    }

    IConnection* Environment::CreateConnection()
    {
        return new Connection(this);
    }

    IStatement* Connection::CreateStatement()
    {
        return new Statement(this);
    }

    CatalogDataStore::CatalogDataStore(int in_odbcVersion, int in_api)
    {
        // The test settings are put in place before the driver is constructed.
        KolvoTest::UseTestSettings();
        m_driver.reset(new Driver());
        m_environment.reset(m_driver->CreateEnvironment());
        m_environment->SetProperty(3, AttributeData::MakeNewInt32AttributeData(in_odbcVersion));
        m_environment->SetProperty(4, AttributeData::MakeNewInt32AttributeData(in_api));
        m_connection.reset(m_environment->CreateConnection());
        for (int key : { 66, 68, 76, 78, 81, 83, 85 })
        {
            SetConnectionProperty(key, 128);
        }
        // The cast holds because Connection::CreateStatement makes a Statement of this namespace.
        m_statement.reset(static_cast<Statement*>(m_connection->CreateStatement()));
    }

    CatalogDataStore::~CatalogDataStore()
    {
        // Children go before their parents. The driver is freed last, by its own member destructor
        // after this body.
        m_statement.reset();
        m_connection.reset();
        m_environment.reset();
    }

    void CatalogDataStore::SetConnectionProperty(int in_key, unsigned short in_value)
    {
        m_connection->SetProperty(in_key, AttributeData::MakeNewUInt16AttributeData(in_value));
    }

    void CatalogDataStore::SetFiltering(bool in_isOn)
    {
        m_driver->SetProperty(22, AttributeData::MakeNewUInt32AttributeData(in_isOn ? 1 : 0));
    }

    std::unique_ptr<DataEngine> CatalogDataStore::MakeEngine()
    {
        return std::unique_ptr<DataEngine>(static_cast<DataEngine*>(m_statement->CreateDataEngine()));
    }

    bool TestMetadataSource::Move(DSIDirection, long long)
    {
        // Starts at -1 and stops one past the last row. With two rows the calls give positions 0,
        // 1 and 2, the third returning false, and further calls stay at 2. Direction and count are
        // ignored.
        if (m_position < static_cast<long long>(m_rows.size()))
        {
            ++m_position;
        }
        return m_position < static_cast<long long>(m_rows.size());
    }

    bool TestMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_column, Kolvo::Support::SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        // Throws std::out_of_range when no row is current, before the first Move or after the last
        // row.
        const Row& row = m_rows.at(static_cast<size_t>(m_position));
        const Row::const_iterator cell = row.find(in_column);
        if ((cell == row.end()) || cell->second.m_isNull)
        {
            io_data->SetNull(true);
            return false;
        }
        if (cell->second.m_isNumber)
        {
            // In the holder's own width: BIT, SMALLINT or INTEGER.
            io_data->SetNull(false);
            const long long value = cell->second.m_number;
            // The short was widened with its sign, so on a little-endian machine the leading bytes
            // are right for each holder width: -9 fills a four-byte holder as -9. The minimum
            // keeps the copy inside the holder.
            memcpy(io_data->GetBuffer(), &value, std::min<size_t>(sizeof(value), io_data->GetLength()));
            return false;
        }
        return DSITypeUtilities::OutputWVarCharStringData(cell->second.m_text, io_data, in_offset, in_maxSize);
    }

    std::string Narrow(const kolvo_wstring& in_text)
    {
        // The marker keeps a null string apart from an empty one in test output.
        return in_text.IsNull() ? std::string("<null>") : in_text.GetAsAnsiString(Kolvo::Support::ENC_UTF8);
    }
}
