// libFuzzer target for the save-file decoder, seeded with the reference streams:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DBOOSTER_FUZZ=ON -DBOOSTER_TESTS=OFF
//   -DBOOSTER_BENCH=OFF cmake --build build-fuzz --target save_reader_fuzz build-fuzz/save_reader_fuzz
//   -max_total_time=300 CORPUS_DIR tests/data/nrbf
// (BOOSTER_FUZZ instruments every library, so libFuzzer sees the codec's coverage.)
// Whatever the decoder accepts is written again and must decode to the same bytes once more, in
// a stream where no id names both a library and an object.
#include "game/core/save/NrbfReader.h"
#include "game/core/save/SaveCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace booster::save;
    std::string error;
    std::vector<std::string> warnings;
    auto doc = decodeSave(data, size, error, &warnings);
    if (!doc) {
        if (error.empty()) std::abort();
        return 0;
    }
    auto bytes = encodeSave(*doc);
    auto again = decodeSave(bytes.data(), bytes.size(), error);
    if (!again || encodeSave(*again) != bytes) std::abort();
    auto graph = nrbf::readGraph(bytes.data(), bytes.size(), error);
    if (!graph || !graph->idsSharedWithALibrary().empty()) std::abort();
    return 0;
}
