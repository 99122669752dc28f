// Writes the seed corpus of the activity transfer fuzz entry: blocks the table writes.
//   kinemaingrid_fuzz_seeds <folder>
#include "Spectro/KineticsComponents/KineMainGrid/ActivityTransfer.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    using namespace KineMainGrid;
    const std::string folder = argv[1];
    auto write = [&](const char* name, const ActivityTransfer& transfer) {
        const auto block = WriteActivityTransfer(transfer);
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(block->data()), std::streamsize(block->size()));
        return bool(out);
    };
    ActivityTransfer two;
    two.entries = {{u"Sample1", 0.61029}, {u"\u91761", 1.5}};
    two.skipped = true;
    ActivityTransfer one;
    one.entries = {{u"caf\u00e9 \U0001F600", -2.0}};
    const bool ok = write("activity-two.seed", two) && write("activity-one.seed", one) &&
                    write("activity-none.seed", ActivityTransfer{});
    return ok ? 0 : 1;
}
