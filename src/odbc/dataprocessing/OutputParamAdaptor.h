// The source of an output parameter's value: the holder the data store
// wrote, handed out whole once per parameter set.
#ifndef KOLVO_ODBC_OUTPUTPARAMADAPTOR_H
#define KOLVO_ODBC_OUTPUTPARAMADAPTOR_H

#include "odbc/dataprocessing/OutputDataSourceAdaptor.h"

namespace Kolvo
{
namespace ODBC
{
    class OutputParamAdaptor : public OutputDataSourceAdaptor
    {
    public:
        // The holder is borrowed from the parameter's source.
        OutputParamAdaptor(Support::SqlData* in_value, unsigned short in_parameter);

        // The whole value whatever is asked; "NoMoreDataToGet" once it was
        // handed out.
        Support::SqlData* GetData(int64_t in_offset, int64_t in_maxSize) override;
        void ResetSqlData(Support::SqlData* in_data) override;
    };
}
}

#endif
