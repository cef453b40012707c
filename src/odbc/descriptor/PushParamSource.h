// One chunk of a parameter value that the application sends with
// SQLPutData, on its way to the data store.
#ifndef KOLVO_ODBC_PUSHPARAMSOURCE_H
#define KOLVO_ODBC_PUSHPARAMSOURCE_H

#include "odbc/descriptor/DataParamSource.h"

namespace Kolvo
{
namespace ODBC
{
    class PushParamSource : public DataParamSource
    {
    public:
        // Clears the record's binding-changed flag.
        explicit PushParamSource(ImplParamDescriptorRecord& in_record);

        // "PushValueStatusUnknown".
        bool IsPushedValue() override;
        // The default value raises "CannotReadFromDefaultParam".
        const void* GetInputData(unsigned int& out_length) override;
        Support::SqlData* GetInputSqlData() override;
        // "CannotSetParmSrcAttrDuringPushData".
        Support::SqlData* GetSqlDataForOutput() override;

    private:
        void CheckNotDefault() const;
    };
}
}

#endif
