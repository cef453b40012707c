#include "DataStoreTestSupport.h"

#include "datastore/QMGlobals.h"
#include "dsi/TestSettings.h"

namespace QMTest
{
    using Kolvo::Quillmarsh::QMWideFromUTF8;

    Kolvo::DSI::DSIConnSettingRequestMap MakeSettings(const SettingList& in_settings)
    {
        Kolvo::DSI::DSIConnSettingRequestMap settings;
        for (const std::pair<std::string, std::string>& setting : in_settings)
        {
            settings.emplace(QMWideFromUTF8(setting.first), Kolvo::Support::Variant(QMWideFromUTF8(setting.second)));
        }
        return settings;
    }

    SettingList LogIn(const std::string& in_hosts, const std::string& in_instance)
    {
        return SettingList{ { "UID", "pellox" }, { "PWD", "pellox" }, { "DATABASE", in_instance }, { "SERVER", in_hosts } };
    }

    DataStore::DataStore()
    {
        KolvoTest::UseTestSettings();
        m_driver.reset(new Kolvo::Quillmarsh::QMDriver());
        m_environment.reset(m_driver->CreateEnvironment());
    }

    DataStore::~DataStore()
    {
        m_environment.reset();
        m_driver.reset();
    }

    std::unique_ptr<Kolvo::Quillmarsh::QMConnection> DataStore::NewConnection()
    {
        return std::unique_ptr<Kolvo::Quillmarsh::QMConnection>(
            dynamic_cast<Kolvo::Quillmarsh::QMConnection*>(m_environment->CreateConnection()));
    }

    Cluster::Cluster(size_t in_hosts)
    {
        for (size_t i = 0; i < in_hosts; ++i)
        {
            m_server.addHost("127.0.0." + std::to_string(2 + i));
        }
    }

    std::string Cluster::Hosts(const std::string& in_separator) const
    {
        return m_server.hostList(in_separator);
    }

    std::vector<PelloxTest::RequestRecord> Cluster::Connects() const
    {
        std::vector<PelloxTest::RequestRecord> connects;
        for (const PelloxTest::RequestRecord& record : m_server.recorder().records())
        {
            if (record.kind == "CONNECT")
            {
                connects.push_back(record);
            }
        }
        return connects;
    }
}
