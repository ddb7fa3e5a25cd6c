#include "imaging/vector_dispatch.h"

#include <atomic>
#include <fstream>

namespace quillane {
namespace {

// Highway asks the processor (CPUID, which a virtual machine traps) on every SupportedTargets
// call, so the choice is made once here and again only when the tests change it.
constexpr std::int64_t kUnknown = -1;
std::atomic<std::int64_t> chosen{kUnknown};
std::atomic<bool> gathersAllowed{true};

// Gathers run at full speed on processors that gather data sampling does not touch, and where
// the kernel reports the flaw left open; its microcode mitigation, or no report at all, is
// taken to mean slow gathers.
bool GathersAtFullSpeed() {
  static const bool fast = [] {
    std::ifstream status("/sys/devices/system/cpu/vulnerabilities/gather_data_sampling");
    std::string line;
    if (!std::getline(status, line)) return false;
    return line.rfind("Not affected", 0) == 0 || line.rfind("Vulnerable", 0) == 0;
  }();
  return fast;
}

std::int64_t Widest(std::int64_t targets) {
  targets &= kVectorTargets;
  // Highway numbers better targets with lower bits.
  return targets & -targets;
}

}  // namespace

std::vector<std::int64_t> VectorTargets() {
  std::vector<std::int64_t> targets;
  for (const std::int64_t target : hwy::SupportedAndGeneratedTargets())
    if (target & kVectorTargets) targets.push_back(target);
  return targets;
}

std::string VectorTargetName(std::int64_t target) {
  switch (target) {
    case 0:
      return "plain";
    case HWY_AVX3:
      return "AVX-512";
    default:
      return hwy::TargetName(target);
  }
}

bool UseVectors() {
  return ChosenVectorTarget() != 0;
}

std::int64_t ChosenVectorTarget() {
  std::int64_t target = chosen.load(std::memory_order_relaxed);
  if (target == kUnknown) {
    target = Widest(hwy::SupportedTargets() & HWY_TARGETS);
    chosen.store(target, std::memory_order_relaxed);
  }
  return target;
}

void UseOnlyVectorTarget(std::int64_t target) {
  if (target != 0) hwy::SetSupportedTargetsForTest(target);
  chosen = target;
}

void UseWidestVectors() {
  hwy::SetSupportedTargetsForTest(0);
  chosen = kUnknown;
}

bool UseAvx512Gathers() {
  return gathersAllowed.load(std::memory_order_relaxed) && ChosenVectorTarget() == HWY_AVX3 &&
         GathersAtFullSpeed();
}

void SetGathersAllowed(bool allowed) {
  gathersAllowed = allowed;
}

}  // namespace quillane
