// Which variant of a routine runs. Each vector routine is written once with Highway and
// compiled for every instruction set in kVectorTargets; the widest this processor runs is
// chosen here, and nowhere else. Every variant gives the same bytes as the plain routine
// beside it, which stays the reference; the tests narrow the choice to compare each.
#pragma once

#include <hwy/targets.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quillane {

// Highway's target bits of the instruction sets compiled: SSE4, AVX2 and AVX-512 on x86-64, NEON
// on 64-bit ARM. Highway's own fallback (one lane at a time) is compiled too, but never chosen:
// the plain routines do that job and are faster.
inline constexpr std::int64_t kVectorTargets = HWY_SSE4 | HWY_AVX2 | HWY_AVX3 | HWY_NEON;

// The compiled targets this processor runs, widest first; empty where it runs none of them.
std::vector<std::int64_t> VectorTargets();

// "AVX-512", "AVX2", "SSE4", "NEON", or "plain" for 0.
std::string VectorTargetName(std::int64_t target);

// Whether routines run their vector bodies (dispatched to the chosen target) rather than their
// plain ones.
bool UseVectors();

// The target the vector bodies run on now; 0 when the plain routines run.
std::int64_t ChosenVectorTarget();

// Restricts every routine to one target (0: the plain routines) until UseWidestVectors. Not for
// use while a routine runs on another thread.
void UseOnlyVectorTarget(std::int64_t target);

// Back to the widest target the processor runs (the default).
void UseWidestVectors();

// Whether the AVX-512 bodies may read their larger tables with gather instructions. Where the
// processor's microcode guards against gather data sampling, or the system cannot say whether
// it does, each gather takes several times longer, and a table is read an entry at a time.
bool UseAvx512Gathers();

// Allows or forbids those gathers (where the processor runs AVX-512 at all); the default allows
// them.
void SetGathersAllowed(bool allowed);

}  // namespace quillane
