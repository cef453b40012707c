// What every file of exported functions shares. Each exported function has
// the prototype of the ODBC headers and is the only kind of symbol the
// driver library exports (its version script names the 90 of them).
#ifndef KOLVO_ODBC_EXPORTS_H
#define KOLVO_ODBC_EXPORTS_H

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#define KOLVO_EXPORT extern "C" __attribute__((visibility("default")))

#endif
