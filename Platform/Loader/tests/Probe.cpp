// A library for the loader's tests.
extern "C" __attribute__((visibility("default"))) int LoaderProbeAnswer()
{
    return 42;
}
