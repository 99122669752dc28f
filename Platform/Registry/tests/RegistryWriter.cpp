// Test helper: writes <count> DWORD values "<prefix><n>" into HKEY_CURRENT_USER\<key>.
#include "Platform/Registry/Registry.h"

#include <cstdio>
#include <cstdlib>

using namespace Platform::Registry;

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: registry_test_writer KEY PREFIX COUNT\n");
        return 2;
    }
    Key key;
    if (Key::currentUser().create(QString::fromLocal8Bit(argv[1]), key) != ERROR_SUCCESS)
        return 1;
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i)
        if (key.setDWord(prefix + QString::number(i), DWORD(i)) != ERROR_SUCCESS)
            return 1;
    return 0;
}
