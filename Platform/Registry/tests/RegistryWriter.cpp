// Test helper for several processes sharing one hive.
//
//   registry_test_writer KEY PREFIX COUNT          writes COUNT DWORD values "<prefix><n>" into
//                                                  HKEY_CURRENT_USER\<key>, one by one
//   registry_test_writer KEY PREFIX COUNT batch    the same inside one batch; prints "pending"
//                                                  and waits for a line on standard input
//                                                  before the batch ends
//   registry_test_writer --count KEY               prints how many values KEY has (-1: no key)
#include "Platform/Registry/Batch.h"
#include "Platform/Registry/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Platform::Registry;

namespace {

int writeValues(const QString& keyPath, const QString& prefix, int count)
{
    Key key;
    if (Key::currentUser().create(keyPath, key) != ERROR_SUCCESS)
        return 1;
    for (int i = 0; i < count; ++i)
        if (key.setDWord(prefix + QString::number(i), DWORD(i)) != ERROR_SUCCESS)
            return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--count") == 0) {
        Key key;
        const bool open = Key::currentUser().open(QString::fromLocal8Bit(argv[2]), key) == ERROR_SUCCESS;
        std::printf("%lld\n", open ? static_cast<long long>(key.valueNames().size()) : -1LL);
        return 0;
    }
    if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "batch") == 0)) {
        std::fprintf(stderr, "usage: registry_test_writer KEY PREFIX COUNT [batch] | --count KEY\n");
        return 2;
    }
    const QString keyPath = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    if (argc == 4)
        return writeValues(keyPath, prefix, count);

    Batch batch;
    if (writeValues(keyPath, prefix, count) != 0)
        return 1;
    std::printf("pending\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 3;
    return batch.commit() == ERROR_SUCCESS ? 0 : 1;
}
