// Makes the six type-system objects. The data store's driver hands one out;
// start-up installs one set as the process singletons and each data-store
// connection makes a set of its own. Stateless.
#ifndef KOLVO_CONVERSION_UTILITYFACTORY_H
#define KOLVO_CONVERSION_UTILITYFACTORY_H

#include "support/AutoPtr.h"

namespace Kolvo
{
namespace Support
{
    class SqlCDataTypeUtilities;
    class SqlCTypeMetadataFactory;
    class SqlConverterFactory;
    class SqlDataFactory;
    class SqlDataTypeUtilities;
    class SqlTypeMetadataFactory;

    class UtilityFactory
    {
    public:
        UtilityFactory();
        virtual ~UtilityFactory();

        // Each a new object made without arguments, owned by the caller: the
        // metadata factories therefore use the process utilities and take
        // the process encodings as they are at that moment.
        virtual AutoPtr<SqlConverterFactory> CreateSqlConverterFactory();
        virtual AutoPtr<SqlDataFactory> CreateSqlDataFactory();
        virtual AutoPtr<SqlDataTypeUtilities> CreateSqlDataTypeUtilities();
        virtual AutoPtr<SqlTypeMetadataFactory> CreateSqlTypeMetadataFactory();
        virtual AutoPtr<SqlCDataTypeUtilities> CreateSqlCDataTypeUtilities();
        virtual AutoPtr<SqlCTypeMetadataFactory> CreateSqlCTypeMetadataFactory();
    };
}
}

#endif
