// MD5 of a 64 MB file through FileHelper (read in 1 MB blocks, hex text) beside OpenSSL's raw
// one-shot MD5 of the same bytes in memory (MB/s; their ratio is the cost of the file path), and
// the cached path, which reads the ".mdc" text instead of the file.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "resources/FileHelper.h"

namespace {

using Framework::FileSys::FileHelper;

constexpr std::size_t kBytes = std::size_t{64} << 20;

struct BigFile {
    BigFile() {
        path = (std::filesystem::temp_directory_path() / ("orvane_bench_md5_" + std::to_string(::getpid())))
                   .string();
        bytes.resize(kBytes);
        std::mt19937_64 rng(42);
        for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t v = rng();
            std::memcpy(bytes.data() + i, &v, 8);
        }
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~BigFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        std::filesystem::remove(path + FileHelper::CacheMd5Ext(), ec);
    }
    std::string path;
    std::vector<unsigned char> bytes;
};

BigFile& File() {
    static BigFile f;
    return f;
}

void BM_FileHelperMd5_64MB(benchmark::State& state) {
    BigFile& f = File();
    for (auto _ : state) benchmark::DoNotOptimize(FileHelper::CalcFileMd5(f.path, false, false));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_FileHelperMd5_64MB)->Unit(benchmark::kMillisecond);

void BM_OpenSslRawMd5_64MB(benchmark::State& state) {
    BigFile& f = File();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    for (auto _ : state) {
        EVP_Digest(f.bytes.data(), f.bytes.size(), digest, &len, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_OpenSslRawMd5_64MB)->Unit(benchmark::kMillisecond);

void BM_FileHelperMd5Cached_64MB(benchmark::State& state) {
    BigFile& f = File();
    FileHelper::CalcFileMd5(f.path, true, true);  // writes the cache
    for (auto _ : state) benchmark::DoNotOptimize(FileHelper::CalcFileMd5(f.path, true, false));
}
BENCHMARK(BM_FileHelperMd5Cached_64MB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
