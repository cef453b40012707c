// A shared library that does nothing: the tests of a privileged process name
// it as the driver's installer library and look whether it was loaded.
extern "C" int KolvoE2EProbeLibrary()
{
    return 0;
}
