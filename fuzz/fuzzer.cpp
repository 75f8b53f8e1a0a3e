// The libFuzzer entry of one target, chosen when the fuzzer is built (KS_FUZZ_TARGET).

#include <cstddef>
#include <cstdint>

#include "fuzz/targets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ks::fuzz::KS_FUZZ_TARGET(data, size);
  return 0;
}
