// The start of every fuzz entry in the libFuzzer build (ORVEXA_LIBFUZZER), before libFuzzer's own:
// the replay programs' arguments are taken in libFuzzer's terms, so that a program answers the
// same command line in either build, and the entry's start-up runs before the campaign's clock
// does, so that the first input's time-out measures that input alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool isNumber(const char* text)
{
    if (!*text)
        return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The replay's form, <program> <seed folder> <mutations> [seed] [seconds]: the folder's inputs,
    // then that many runs of mutations (libFuzzer's own options may follow).
    char** args = *argv;
    if (*argc >= 3 && args[1][0] != '-' && isNumber(args[2])) {
        static std::vector<std::string> words;
        words.push_back(args[0]);
        words.push_back(std::string("-runs=") + args[2]);
        int next = 3;
        if (next < *argc && isNumber(args[next]))
            words.push_back(std::string("-seed=") + args[next++]);
        if (next < *argc && isNumber(args[next]))
            words.push_back(std::string("-max_total_time=") + args[next++]);
        for (; next < *argc; ++next)
            words.push_back(args[next]);
        // libFuzzer keeps what it finds in its first folder: a folder of the run's own, so that the
        // seed folder stays as it is, as under the replay.
        static std::string found = (std::filesystem::temp_directory_path() / "orvexa-fuzz-XXXXXX").string();
        if (::mkdtemp(found.data())) {
            words.push_back(found);
            std::atexit([] { std::filesystem::remove_all(found); });
        }
        words.push_back(args[1]);
        static std::vector<char*> pointers;
        for (std::string& word : words)
            pointers.push_back(word.data());
        pointers.push_back(nullptr);
        *argc = int(words.size());
        *argv = pointers.data();
    }
    // The entry's application, registry, libraries and hosts are made on its first input.
    static const uint8_t none = 0;
    LLVMFuzzerTestOneInput(&none, 0);
    return 0;
}
