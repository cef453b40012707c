/*
 * Creates default-constructed type-system objects, one fresh object per call, and hands each to
 * the caller in an AutoPtr. The full class headers are included here because new needs complete
 * types, while the factory's header only declares the classes. No method depends on another or on
 * an order of calls.
 */
#include "conversion/UtilityFactory.h"

#include "conversion/SqlConverterFactory.h"
#include "typeddata/SqlCDataTypeUtilities.h"
#include "typeddata/SqlCTypeMetadataFactory.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/SqlTypeMetadataFactory.h"

namespace Kolvo
{
namespace Support
{
    UtilityFactory::UtilityFactory()
    {
    }

    UtilityFactory::~UtilityFactory()
    {
    }

    // Virtual, like the other creators, so a derived factory can return an object of a derived
    // class while its callers stay unchanged.
    AutoPtr<SqlConverterFactory> UtilityFactory::CreateSqlConverterFactory()
    {
        return AutoPtr<SqlConverterFactory>(new SqlConverterFactory());
    }

    AutoPtr<SqlDataFactory> UtilityFactory::CreateSqlDataFactory()
    {
        return AutoPtr<SqlDataFactory>(new SqlDataFactory());
    }

    AutoPtr<SqlDataTypeUtilities> UtilityFactory::CreateSqlDataTypeUtilities()
    {
        return AutoPtr<SqlDataTypeUtilities>(new SqlDataTypeUtilities());
    }

    AutoPtr<SqlTypeMetadataFactory> UtilityFactory::CreateSqlTypeMetadataFactory()
    {
        return AutoPtr<SqlTypeMetadataFactory>(new SqlTypeMetadataFactory());
    }

    AutoPtr<SqlCDataTypeUtilities> UtilityFactory::CreateSqlCDataTypeUtilities()
    {
        return AutoPtr<SqlCDataTypeUtilities>(new SqlCDataTypeUtilities());
    }

    AutoPtr<SqlCTypeMetadataFactory> UtilityFactory::CreateSqlCTypeMetadataFactory()
    {
        return AutoPtr<SqlCTypeMetadataFactory>(new SqlCTypeMetadataFactory());
    }
}
}
