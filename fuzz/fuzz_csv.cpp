// The csv reader under the fuzzer (see fuzz_interchange.h for what it must hold to).

#include "fuzz_interchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzing::runInterchange(InterchangeFormat::Csv, data, size);
}
