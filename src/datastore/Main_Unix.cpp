// The driver factory of the data store, called once by the start-up of the
// process singletons before any setting has been read.
#include "datastore/QMDriver.h"
#include "dsi/DSIDriverFactory.h"
#include "platform/KolvoSettingReader.h"
#include "support/Trace.h"

#include <unistd.h>

KOLVO_TRACE_FILE("datastore/Main_Unix");

Kolvo::DSI::IDriver* DSIDriverFactory(unsigned long long& out_instanceId)
{
    KOLVO_ENTRANCE();
    out_instanceId = static_cast<unsigned long long>(getpid());
    // Nothing has been read yet, so this is the file that will be.
    Kolvo::Support::KolvoSettingReader::SetConfigurationBranding(Kolvo::Support::kolvo_wstring(L"PelloxODBC.ini"));
    return new Kolvo::Quillmarsh::QMDriver();
}
