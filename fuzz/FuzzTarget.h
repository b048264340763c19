#pragma once

#include <cstddef>
#include <cstdint>

/** Defines a fuzz target's entry point. Built for libFuzzer it is the fuzzer's entry;
    otherwise it is a plain function of that name, which the corpus replay test calls
    with every committed input. A target returns 0 and aborts on any broken property. */
#if DOVREL_LIBFUZZER
#define DOVREL_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
#else
#define DOVREL_FUZZ_TARGET(name) int name (const uint8_t* data, size_t size)
#endif

int fuzzStateInformation (const uint8_t* data, size_t size);
int fuzzParameterText (const uint8_t* data, size_t size);
int fuzzPresetFile (const uint8_t* data, size_t size);
int fuzzCrossoverEntry (const uint8_t* data, size_t size);
int fuzzColourEntry (const uint8_t* data, size_t size);
int fuzzRenderArguments (const uint8_t* data, size_t size);
