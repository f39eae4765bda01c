// How fast the game's cipher and configuration tree are, each next to a
// reference measured in the same run: OpenSSL's DES-CBC on the same 1 MiB
// (every JPEG-coded sprite is deciphered at start-up), and a plain copy of
// the same 100 KiB configuration text. The ratios are printed at the end.
// Each way the cipher can take through many blocks is measured on its own
// too.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/median_reporter.h"
#include "store/config.h"
#include "store/des.h"
#include "store/enciphered.h"
#include "store/keys.h"

namespace {

constexpr size_t kMiB = 1 << 20;

std::vector<uint8_t> RandomBytes(size_t n) {
  std::mt19937 gen(1);
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(gen());
  return bytes;
}

void BM_EncipherBuffer(benchmark::State& state) {
  const std::vector<uint8_t> plain = RandomBytes(kMiB);
  std::vector<uint8_t> out(kMiB + 8);
  for (auto _ : state) {
    benchmark::DoNotOptimize(store::EncipherBuffer(plain, out, store::kClipImageKey));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMiB));
}
BENCHMARK(BM_EncipherBuffer);

void BM_DecipherBuffer(benchmark::State& state) {
  const std::vector<uint8_t> plain = RandomBytes(kMiB);
  std::vector<uint8_t> enciphered(kMiB + 8), out(kMiB + 8);
  store::EncipherBuffer(plain, enciphered, store::kClipImageKey);
  for (auto _ : state) {
    benchmark::DoNotOptimize(store::DecipherBuffer(enciphered, out, store::kClipImageKey));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMiB));
}
BENCHMARK(BM_DecipherBuffer);

// Each way of deciphering many blocks on the same 1 MiB, the key schedule
// made per call as DecipherBuffer does.
void BM_DecipherPath(benchmark::State& state, store::DesPath path) {
  if (!store::DesPathAvailable(path)) {
    state.SkipWithError("not available on this processor");
    return;
  }
  const std::vector<uint8_t> plain = RandomBytes(kMiB);
  std::vector<uint8_t> enciphered(kMiB + 8), out(kMiB);
  store::EncipherBuffer(plain, enciphered, store::kClipImageKey);
  for (auto _ : state) {
    const store::Des des(store::kClipImageKey, store::DesHalves::Reversed);
    benchmark::DoNotOptimize(des.DecipherChained(enciphered.data(), out.data(), kMiB / 8, 0, path));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMiB));
}
BENCHMARK_CAPTURE(BM_DecipherPath, single, store::DesPath::Single);
BENCHMARK_CAPTURE(BM_DecipherPath, interleaved, store::DesPath::Interleaved);
BENCHMARK_CAPTURE(BM_DecipherPath, avx2, store::DesPath::Avx2);

void OpenSslDesCbc(benchmark::State& state, int direction) {
  const std::vector<uint8_t> in = RandomBytes(kMiB);
  std::vector<uint8_t> out(kMiB);
  DES_cblock key;
  std::memcpy(key, store::kClipImageKey, 8);
  DES_key_schedule schedule;
  for (auto _ : state) {
    // The key set-up is part of every call of the game's operations too.
    DES_set_key_unchecked(&key, &schedule);
    DES_cblock iv = {};
    DES_ncbc_encrypt(in.data(), out.data(), static_cast<long>(in.size()), &schedule, &iv,
                     direction);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMiB));
}

void BM_OpenSslDesCbcEncrypt(benchmark::State& state) { OpenSslDesCbc(state, DES_ENCRYPT); }
BENCHMARK(BM_OpenSslDesCbcEncrypt);

void BM_OpenSslDesCbcDecrypt(benchmark::State& state) { OpenSslDesCbc(state, DES_DECRYPT); }
BENCHMARK(BM_OpenSslDesCbcDecrypt);

// A configuration text of about 100 KiB in the shapes the game's files use:
// nested groups, numbers, quoted texts with escapes, bracket lists,
// comments.
std::string ConfigText() {
  std::string text = "// generated for the benchmark\n";
  for (int group = 0; text.size() < 100 * 1024; ++group) {
    text += "group" + std::to_string(group) + " = {\n";
    text += "\tsub = {\n";
    for (int i = 0; i < 8; ++i) {
      text += "\t\tvalue" + std::to_string(i) + "=" + std::to_string(group * 131 + i) + "\n";
    }
    text += "\t\tname=\"player \\\"" + std::to_string(group) + "\\\"\\tscore\\n\"\n";
    text += "\t}\n";
    text += "\tcells=[1 2 3 4 5 6 7 8 9 10 11 12]  // a row\n";
    text += "\thex=0x1F\n";
    text += "}\n";
  }
  return text;
}

void BM_ConfigParse(benchmark::State& state) {
  const std::string text = ConfigText();
  store::OConfig config;
  for (auto _ : state) benchmark::DoNotOptimize(config.ParseText(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ConfigParse);

void BM_ConfigWrite(benchmark::State& state) {
  store::OConfig config;
  config.ParseText(ConfigText());
  const size_t size = config.WriteText().size();
  for (auto _ : state) benchmark::DoNotOptimize(config.WriteText());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ConfigWrite);

void BM_ConfigCopy(benchmark::State& state) {
  const std::string text = ConfigText();
  for (auto _ : state) {
    std::string copy = text;
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ConfigCopy);

// Prints, after the runs, the ratios of median CPU times.
class RatioReporter : public bench::MedianReporter {
 public:
  void PrintRatios() const {
    std::printf("\n");
    Ratio("EncipherBuffer throughput / OpenSSL DES-CBC encrypt", "BM_OpenSslDesCbcEncrypt",
          "BM_EncipherBuffer");
    Ratio("DecipherBuffer throughput / OpenSSL DES-CBC decrypt", "BM_OpenSslDesCbcDecrypt",
          "BM_DecipherBuffer");
    Ratio("ParseText time / copy of the text", "BM_ConfigParse", "BM_ConfigCopy");
    Ratio("WriteText time / copy of the text", "BM_ConfigWrite", "BM_ConfigCopy");
  }

 private:
  void Ratio(const char* label, const std::string& a, const std::string& b) const {
    if (!Has(a) || !Has(b) || CpuTime(b) <= 0) return;
    std::printf("%-55s %8.2f\n", label, CpuTime(a) / CpuTime(b));
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
