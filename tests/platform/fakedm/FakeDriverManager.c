/* A stand-in for a driver manager library: it exports the marker symbols
 * that one build variant selects, and a function that calls back into the
 * test, so that the library lies on the stack while the callback runs. */

#if defined(FAKE_IODBC)
const char* iodbc_version = "3.52.99-fake";
#endif

#if defined(FAKE_UNIXODBC_OLD) || defined(FAKE_UNIXODBC_NEW)
int uodbc_get_stats(void) { return 0; }
#endif

#if defined(FAKE_UNIXODBC_NEW)
int ODBCGetTryWaitValue(void) { return 0; }
#endif

#if defined(FAKE_KOLVODM)
int DMCallbackGetInfo(void) { return 0; }
#endif

#if defined(FAKE_DDDM)
const char* getFileVersionString(void) { return "07.16.0001"; }
#endif

#if defined(FAKE_SYMTAB)
const void* odbcapi_symtab[2] = { 0, 0 };
#endif

/* Nested calls put several frames of this library on the stack. */
int fake_odbc_call(void (*callback)(void*), void* argument, int depth)
{
    volatile int after = depth;
    if (depth > 0)
    {
        after += fake_odbc_call(callback, argument, depth - 1);
    }
    else
    {
        callback(argument);
    }
    /* Work after the call keeps this frame from being a tail call. */
    return after + 1;
}
