// The process catalog name: fixed by the first successful connect, checked
// and set in one step, kept after the connections are gone; and the texts of
// the server travelling as UTF-8 whatever the application's encoding.
//
// Each test starts from an empty name and puts the name it found back, so the
// other tests of the process see the name they expect.
#include "DataStoreTestSupport.h"
#include "dsi/bases/TestErrors.h"

#include "datastore/QMGlobals.h"
#include "dsi/properties/DSIConnPropertyKeys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace Kolvo::DSI;
using namespace Kolvo::Quillmarsh;
using namespace Kolvo::Support;
using namespace KolvoTest;
using QMTest::Cluster;
using QMTest::DataStore;
using QMTest::LogIn;
using QMTest::MakeSettings;

namespace
{
    // Empties the process catalog name for one test and puts the earlier name back when it is
    // destroyed, also when an ASSERT leaves the test early. Tests declare it first, so it is
    // destroyed last, after the connections that might still set the name.
    class ScopedEmptyCatalog
    {
    public:
        // The old name is read in the initializer, before the body overwrites it.
        ScopedEmptyCatalog() : m_saved(GET_QM_CATALOG()) { SET_QM_CATALOG(kolvo_wstring(L"")); }
        ~ScopedEmptyCatalog() { SET_QM_CATALOG(m_saved); }

    private:
        kolvo_wstring m_saved;
    };

    // Changes the instance name alone and keeps the user, the password and the rest of the
    // configuration. It has to run before a connect under the new name: otherwise the server
    // refuses the log-in, and the check of the catalog name is never reached.
    void UseInstance(Cluster& io_cluster, const std::string& in_instance)
    {
        PelloxTest::ServerConfig config = io_cluster.Server().config();
        config.instanceName = in_instance;
        io_cluster.Server().setConfig(config);
    }
}

TEST(QMCatalog, FirstConnectFixesTheNameForTheProcess)
{
    ScopedEmptyCatalog empty;
    Cluster cluster(1);
    UseInstance(cluster, "a");
    DataStore store;
    std::unique_ptr<QMConnection> first = store.NewConnection();
    first->Connect(MakeSettings(LogIn(cluster.Hosts(), "a")));
    EXPECT_EQ(L"a", GET_QM_CATALOG());

    // Another instance is refused after its sessions opened; the failed
    // connect keeps no host pool.
    UseInstance(cluster, "b");
    std::unique_ptr<QMConnection> second = store.NewConnection();
    const RaisedError refused = ErrorOf([&] { second->Connect(MakeSettings(LogIn(cluster.Hosts(), "b"))); });
    EXPECT_EQ("CBEmptyCatalog", refused.m_key);
    EXPECT_EQ(DIAG_INVALID_CATALOG_NAME, refused.m_state);
    EXPECT_EQ(101, refused.m_component);
    // The recorded answer tells the two refusals apart: the server accepted the second log-in, so
    // the error came from comparing the catalog name afterwards.
    ASSERT_EQ(2u, cluster.Connects().size());
    EXPECT_EQ("connected", cluster.Connects()[1].answer);
    EXPECT_EQ(nullptr, second->GetHostPool());
    EXPECT_EQ(L"a", GET_QM_CATALOG());

    // The names compare exactly.
    UseInstance(cluster, "A");
    EXPECT_EQ("CBEmptyCatalog", ErrorOf([&] { second->Connect(MakeSettings(LogIn(cluster.Hosts(), "A"))); }).m_key);

    // The refusals left the fixed name alone, so a connect under that name still works.
    UseInstance(cluster, "a");
    std::unique_ptr<QMConnection> third = store.NewConnection();
    third->Connect(MakeSettings(LogIn(cluster.Hosts(), "a")));
    ASSERT_NE(nullptr, third->GetHostPool());

    // Closing every connection keeps the name.
    first.reset();
    third.reset();
    // No connection is open now, yet the name a must still keep b out.
    UseInstance(cluster, "b");
    EXPECT_EQ("CBEmptyCatalog", ErrorOf([&] { second->Connect(MakeSettings(LogIn(cluster.Hosts(), "b"))); }).m_key);
    EXPECT_EQ(L"a", GET_QM_CATALOG());
}

TEST(QMCatalog, ConcurrentConnectsAgreeOnOneName)
{
    ScopedEmptyCatalog empty;
    const int threads = 8;
    // A starting gate: every worker counts itself in and waits until all eight are there, so that
    // their calls overlap as far as possible.
    std::atomic<int> ready(0);
    std::atomic<int> winners(0);
    // Sized before the threads start. Each one writes only its own element, so no lock is needed.
    std::vector<kolvo_wstring> seen(threads);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
    {
        // The index is taken by value because the loop changes it while the workers run. The rest
        // is shared by reference and outlives them, since they are joined below.
        workers.emplace_back([&, i] {
            ++ready;
            while (ready.load() < threads)
            {
                std::this_thread::yield();
            }
            // Two threads name each instance.
            const kolvo_wstring name(("instance" + std::to_string(i / 2)).c_str());
            kolvo_wstring current;
            // True means the name is now the caller's, whether it was set by this call or was
            // already the same. On false, current holds the name that stands.
            if (FixQMCatalog(name, current))
            {
                ++winners;
                seen[i] = name;
            }
            else
            {
                seen[i] = current;
            }
        });
    }
    for (std::thread& worker : workers)
    {
        worker.join();
    }
    const kolvo_wstring fixed = GET_QM_CATALOG();
    EXPECT_FALSE(fixed.IsEmpty());
    // i / 2 gives the names instance0 to instance3, two threads for each. Whichever name is first,
    // both of its threads succeed and the other six are told that name.
    EXPECT_EQ(2, winners.load());
    for (const kolvo_wstring& name : seen)
    {
        EXPECT_EQ(fixed, name);
    }
}

TEST(QMCatalog, ServerTextsAreUTF8WhateverTheApplicationEncoding)
{
    ScopedEmptyCatalog empty;
    const EncodingType application = kolvo_wstring::s_appCharEncoding.load();
    // Latin-1 cannot hold the Greek and Chinese characters below, so a conversion that went
    // through the application's encoding would damage them.
    kolvo_wstring::s_appCharEncoding.store(ENC_LATIN1);

    const std::string instance = "\xCE\x94\xCE\xAD\xCE\xBB\xCF\x84\xCE\xB1\xE6\x95\xB0"; // Δέλτα数
    const std::string user = "Zo\xC3\xAB";                                               // Zoë
    const std::string version = "PelloxServer 3.4.0 \xE2\x80\x93 \xC3\xBCn\xC3\xAF";      // – ünï
    Cluster cluster(1);
    PelloxTest::ServerConfig config = cluster.Server().config();
    config.instanceName = instance;
    config.userName = user;
    config.serverVersion = version;
    cluster.Server().setConfig(config);

    DataStore store;
    std::unique_ptr<QMConnection> connection = store.NewConnection();
    const RaisedError error = ErrorOf([&] {
        connection->Connect(MakeSettings({ { "UID", user }, { "PWD", "pellox" }, { "DATABASE", instance }, { "SERVER", cluster.Hosts() } }));
    });
    // Put back before the first ASSERT, which would leave the test and keep Latin-1 in force for
    // the whole process. The connect error is held in a value for the same reason.
    kolvo_wstring::s_appCharEncoding.store(application);
    ASSERT_EQ("no error", error.m_key);

    const std::vector<PelloxTest::RequestRecord> connects = cluster.Connects();
    ASSERT_EQ(1u, connects.size());
    EXPECT_EQ(instance, connects[0].instanceName);
    EXPECT_EQ(user, connects[0].userName);
    EXPECT_EQ(QMWideFromUTF8(instance), GET_QM_CATALOG());
    // Compared with a literal as well, because the line above uses the driver's own conversion and
    // would not notice a mistake made on both sides.
    EXPECT_EQ(kolvo_wstring(L"\u0394\u03AD\u03BB\u03C4\u03B1\u6570"), GET_QM_CATALOG());
    EXPECT_EQ(kolvo_wstring(L"3.4.0 \u2013 \u00FCn\u00EF"), *connection->GetProperty(DSI_CONN_DBMS_VER)->GetWStringValue());
    EXPECT_EQ(instance, connection->GetInstance());
    EXPECT_EQ(instance, QMUTF8FromWide(QMWideFromUTF8(instance)));
    EXPECT_TRUE(QMWideFromUTF8("").IsEmpty());
    // An empty text has to stay a value of length zero and not turn into a null string.
    EXPECT_FALSE(QMWideFromUTF8("").IsNull());
}
