// Opening a small picture after a big one gives the big one's memory back to the system, the
// history's pictures and the memory kept for reuse included; an idle program keeps little.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "document/document.h"
#include "imaging/picture_memory.h"

namespace quillane {
namespace {

std::int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

constexpr std::int64_t kBig = 6000 * 4000 * 4;  // a 24-megapixel picture

Bitmap32 Big(std::uint8_t v) {
  return Bitmap32(6000, 4000, Pixel{v, v, v, 255});
}

class MemoryGivenBack : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer holds freed memory back on purpose; no block is kept";
#endif
    SetUpPictureMemory();
  }
  void TearDown() override {
    ReleasePictureMemory();
  }
};

TEST_F(MemoryGivenBack, OpeningASmallPictureAfterABigOne) {
  const std::int64_t before = ResidentBytes();
  PictureDocument document(Big(1));
  for (std::uint8_t step = 2; step <= 4; ++step) {
    document.SetWorking(Big(step));
    document.Backup();
  }
  // A result replaced before its step was recorded: its memory is kept for the next one.
  document.SetWorking(Big(5));
  document.SetWorking(Big(6));
  // Packed history states let go of their pictures, whose memory is kept for reuse too.
  PictureDocument::WaitForHistoryPacking();
  EXPECT_GE(KeptPictureBytes(), static_cast<std::size_t>(kBig));
  EXPECT_GE(ResidentBytes() - before, 2 * kBig);

  document.Load(Bitmap32(451, 300, Pixel{7, 8, 9, 255}));
  document.ResetHistory();
  PictureDocument::WaitForHistoryPacking();
  EXPECT_EQ(KeptPictureBytes(), 0u);
  EXPECT_LT(ResidentBytes() - before, kBig / 2);
  EXPECT_EQ(document.Slot(1), document.Working());
  EXPECT_TRUE(document.Slot(2).Empty());
}

// Once the history is packed and nothing else is to do, only the blocks the next action needs
// stay kept, so that the twenty steps' freed pictures do not stay resident.
TEST_F(MemoryGivenBack, IdleKeepsOnlyTheNextActionsBlocks) {
  PictureDocument document(Big(1));
  for (std::uint8_t step = 0; step < 8; ++step) {
    {
      // An effect's passes: their pictures are freed once the result is made.
      const Bitmap32 pass1(6000, 4000), pass2(6000, 4000);
    }
    document.SetWorking(Big(step));
    document.Backup();
  }
  PictureDocument::WaitForHistoryPacking();
  EXPECT_GE(KeptPictureBytes(), static_cast<std::size_t>(kBig));
  EXPECT_LE(KeptPictureBytes(), kIdleKeptPictureBlocks * (kBig + kBig / 100));
}

}  // namespace
}  // namespace quillane
