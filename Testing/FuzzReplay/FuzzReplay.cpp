// Runs a fuzz entry point without libFuzzer: every file of a seed corpus, then a number of
// deterministic random mutations of them. CTest runs it for a bounded number of inputs; the
// libFuzzer build (scripts/fuzz) explores for as long as it is given.
// Usage: <program> <corpus folder> [mutations] [seed] [seconds]
// With seconds (or, without it, ORVEXA_FUZZ_SECONDS in the environment: the sanitized run's cap),
// the mutated inputs stop after that long even when fewer than asked have run.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

struct Random {
    uint64_t state;
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
    uint32_t below(uint32_t n) { return n ? next() % n : 0; }
};

void mutate(std::vector<uint8_t>& b, Random& r)
{
    static const uint32_t interesting[] = {0,          1,          2,          0x7F,       0x80,
                                           0xFF,       0x100,      0x1000,     0x7FFF,     0x8000,
                                           0xFFFE,     0xFFFF,     0x10000,    0x7FFFFFFF, 0x80000000,
                                           0xFFFFFFFA, 0xFFFFFFFC, 0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFF};
    const int edits = 1 + int(r.below(6));
    for (int e = 0; e < edits; ++e) {
        switch (r.below(6)) {
        case 0: // flip a bit
            if (!b.empty())
                b[r.below(uint32_t(b.size()))] ^= uint8_t(1u << r.below(8));
            break;
        case 1: // a random byte
            if (!b.empty())
                b[r.below(uint32_t(b.size()))] = uint8_t(r.next());
            break;
        case 2: { // a boundary value as a 16- or 32-bit number
            if (b.size() < 4)
                break;
            const size_t at = r.below(uint32_t(b.size() - 3));
            const uint32_t v = interesting[r.below(sizeof interesting / sizeof *interesting)];
            const int width = r.below(2) ? 4 : 2;
            for (int i = 0; i < width; ++i)
                b[at + i] = uint8_t(v >> (8 * i));
            break;
        }
        case 3: // cut the end
            if (!b.empty())
                b.resize(r.below(uint32_t(b.size())));
            break;
        case 4: { // copy a block elsewhere
            if (b.size() < 2)
                break;
            const size_t from = r.below(uint32_t(b.size())), to = r.below(uint32_t(b.size()));
            const size_t n = std::min<size_t>({size_t(1 + r.below(64)), b.size() - from, b.size() - to});
            std::copy_n(b.begin() + long(from), n, b.begin() + long(to));
            break;
        }
        default: { // insert random bytes
            const size_t at = r.below(uint32_t(b.size() + 1));
            std::vector<uint8_t> extra(1 + r.below(16));
            for (auto& x : extra)
                x = uint8_t(r.next());
            b.insert(b.begin() + long(at), extra.begin(), extra.end());
            break;
        }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder> [mutations] [seed]\n", argv[0]);
        return 2;
    }
    std::vector<std::vector<uint8_t>> corpus;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "no seed files in %s\n", argv[1]);
        return 2;
    }
    const long mutations = argc > 2 ? std::atol(argv[2]) : 1000;
    Random r{argc > 3 ? uint64_t(std::atoll(argv[3])) : 20261213u};
    const char* cap = std::getenv("ORVEXA_FUZZ_SECONDS");
    const double limit = argc > 4 ? std::atof(argv[4]) : cap ? std::atof(cap) : 0.0;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (const auto& c : corpus)
        LLVMFuzzerTestOneInput(c.data(), c.size());
    long ran = 0;
    for (; ran < mutations && (limit <= 0.0 || (ran % 256 != 0 || elapsed() < limit)); ++ran) {
        std::vector<uint8_t> input = corpus[r.below(uint32_t(corpus.size()))];
        mutate(input, r);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%zu seeds and %ld mutated inputs ran clean in %.2f s\n", corpus.size(), ran, elapsed());
    return 0;
}
