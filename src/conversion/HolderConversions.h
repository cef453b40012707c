// One value converted between an SQL value holder and a C data holder
// through the process converter factory, for data stores that want a single
// conversion without keeping a converter. Warnings are posted to the
// listener; errors are raised.
#ifndef KOLVO_CONVERSION_HOLDERCONVERSIONS_H
#define KOLVO_CONVERSION_HOLDERCONVERSIONS_H

namespace Kolvo
{
namespace Support
{
    class IWarningListener;
    class SqlCData;
    class SqlData;

    // The C buffer's value into the SQL holder.
    void ConvertSqlCDataToSqlData(SqlCData& in_source, SqlData& io_target, IWarningListener* in_listener);

    // The SQL holder's value into the C buffer.
    void ConvertSqlDataToSqlCData(SqlData& in_source, SqlCData& io_target, IWarningListener* in_listener);
}
}

#endif
