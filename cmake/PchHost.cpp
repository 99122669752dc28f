// Compiles the shared precompiled headers (see cmake/Orvexa.cmake).
int main()
{
    return 0;
}
