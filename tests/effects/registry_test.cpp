// The effect table as a whole: the rules every entry must keep, and each effect's result on the
// built-in picture, pinned so that a change to any effect's bytes cannot pass unseen.
#include "effects/registry.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "data/startup_picture.h"
#include "document/run_effect.h"
#include "tests/imaging/random_picture.h"

namespace quillane {
namespace {

TEST(EffectTable, EntriesKeepTheTableRules) {
  std::set<std::string> cliNames, tags;
  std::set<std::pair<EffectMenu, int>> menuPlaces;
  for (const EffectSpec* e : Effects()) {
    SCOPED_TRACE(e->cliName);
    EXPECT_TRUE(cliNames.insert(e->cliName).second);
    if (e->HasBatchPanel()) {
      EXPECT_TRUE(tags.insert(e->batchTag).second);
      EXPECT_LT(e->collapsedHeight, e->expandedHeight);
    }
    EXPECT_TRUE(menuPlaces.insert({e->menu, e->menuPosition}).second);
    EXPECT_EQ(FindEffect(e->toolNumber), e);
    EXPECT_EQ(FindEffectByCliName(e->cliName), e);

    std::set<std::string> controls = {e->apply.objectName, e->inputField, e->outputField};
    for (const ParamSpec& p : e->params) {
      SCOPED_TRACE(p.name);
      switch (p.kind) {
        case ParamKind::Slider:
        case ParamKind::Hidden:
        case ParamKind::Switch:
          EXPECT_LE(p.minimum, p.defaultValue);
          EXPECT_LE(p.defaultValue, p.maximum);
          break;
        case ParamKind::Choice:
          EXPECT_GE(p.defaultValue, 1);
          EXPECT_LE(p.defaultValue, static_cast<std::int64_t>(p.options.size()));
          break;
        case ParamKind::Cells:
          EXPECT_EQ(p.defaultList.size(), p.cells.size());
          break;
        case ParamKind::Clicks:
        case ParamKind::Colour:
          break;
      }
      if (!p.selects.empty()) {
        ASSERT_NE(e->FindParam(p.selects), nullptr);
        EXPECT_EQ(e->FindParam(p.selects)->kind, ParamKind::Hidden);
      }
      std::vector<std::string> names = p.cells;
      for (const ParamOption& o : p.options) names.push_back(o.objectName);
      for (const std::string& n : {p.objectName, p.captionLabel, p.numberLabel}) names.push_back(n);
      for (const std::string& n : names)
        EXPECT_TRUE(n.empty() || controls.insert(n).second) << n << " names two controls";
    }
  }

  // Every entry in exactly one menu, in places 1, 2, 3 ... of it.
  std::size_t listed = 0;
  for (EffectMenu menu : kEffectMenus) {
    const std::vector<const EffectSpec*> entries = MenuEffects(menu);
    for (std::size_t i = 0; i < entries.size(); ++i)
      EXPECT_EQ(entries[i]->menuPosition, static_cast<int>(i + 1));
    listed += entries.size();
  }
  EXPECT_EQ(listed, Effects().size());
}

// FNV-1a over the pixel bytes: enough to notice any changed byte.
std::uint64_t Hash(const Bitmap32& picture) {
  std::uint64_t h = 14695981039346656037ull;
  for (int y = 0; y < picture.Height(); ++y) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.ScanLine(y));
    for (int i = 0; i < picture.Width() * 4; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  }
  return h;
}

TEST(EffectTable, EveryEffectGivesItsReferenceResultOnTheBuiltInPicture) {
  const PictureDocument opened(StartupPicture());
  for (const EffectSpec* e : Effects()) {
    if (!e->routine) continue;
    SCOPED_TRACE(e->cliName);
    const ReferenceResult& ref = e->reference;
    ASSERT_NE(ref.hash, 0u) << "no reference result";
    PictureDocument document = opened;
    RunEffect(document, *e, {}, false);
    const Bitmap32& result = document.Working();
    ASSERT_EQ(result.Width(), 521);
    ASSERT_EQ(result.Height(), 346);
    const auto opaque = [](std::uint32_t bgr) {
      return Pixel{static_cast<std::uint8_t>(bgr >> 16), static_cast<std::uint8_t>(bgr >> 8),
                   static_cast<std::uint8_t>(bgr), 255};
    };
    EXPECT_EQ(result.At(0, 0), opaque(ref.topLeft));
    EXPECT_EQ(result.At(260, 173), opaque(ref.centre));
    EXPECT_EQ(result.At(520, 345), opaque(ref.bottomRight));
    EXPECT_EQ(Hash(result), ref.hash) << std::hex << "0x" << Hash(result);
  }
}

// The settings a row plan is checked with: the defaults, then each parameter alone at the ends of
// its range (a list of clicks: a few clicks, and none).
std::vector<EffectParams> SettingsToTry(const EffectSpec& e) {
  std::vector<EffectParams> tries{e.Defaults()};
  for (const ParamSpec& p : e.params) {
    std::vector<EffectParams::Values> values;
    switch (p.kind) {
      case ParamKind::Clicks:
        values = {{}, {1, 4, 6, 2, 2}};
        break;
      case ParamKind::Choice:
        values = {{1}, {static_cast<std::int64_t>(p.options.size())}};
        break;
      case ParamKind::Switch:
        values = {{0}, {1}};
        break;
      case ParamKind::Colour:
        values = {{0}, {0xFFFFFF}, {0x2080F0}};
        break;
      case ParamKind::Cells:  // sums in 16 bits, in 32 bits, and beyond them
        values = {{0, -1, 0, -1, 5, -1, 0, -1, 0},
                  {900, -2, 3, -4, 5, -6, 7, -8, 9},
                  {2000000000, 0, 0, 0, 2000000000, 0, 0, 0, 1}};
        break;
      default:
        values = {{p.minimum}, {p.maximum}};
    }
    for (EffectParams::Values& v : values) {
      EffectParams settings = e.Defaults();
      settings.SetList(p.name, std::move(v));
      tries.push_back(std::move(settings));
    }
  }
  return tries;
}

TEST(EffectTable, RowPlansGiveTheRoutinesRowsFromNoMoreThanTheRowsTheyReach) {
  int planned = 0;
  for (const EffectSpec* e : Effects()) {
    if (!e->rowPlan) continue;
    ++planned;
    for (const EffectParams& settings : SettingsToTry(*e)) {
      // Too small for any relief, one column, a band's height, and an odd size.
      for (const auto& [w, h] : {std::pair{3, 2}, {1, 9}, {40, 16}, {37, 53}}) {
        SCOPED_TRACE(e->cliName + " " + std::to_string(w) + " x " + std::to_string(h));
        const Bitmap32 picture = RandomPicture(w, h, static_cast<unsigned>(w * h + planned));
        std::uint32_t random = 0;
        const Bitmap32 whole = e->routine({picture, picture, settings, &random});
        const RowPlan plan = e->rowPlan(w, h, settings);
        ASSERT_GE(plan.above, 0);
        ASSERT_GE(plan.below, 0);
        if (!plan.make) continue;  // this size needs the whole picture
        // Each band's rows in blocks of their own, exactly as many as the plan may read, so that
        // a read beyond them is caught by the address checker. Bands of one row each put every
        // row at both ends of a band; the mixed ones share rows out as an encoder may.
        for (const std::vector<int>& bands : {std::vector<int>{1}, {1, 16, 5, 2, 16, 7}}) {
          int y0 = 0;
          for (std::size_t b = 0; y0 < h; ++b) {
            const int count = std::min(bands[b % bands.size()], h - y0);
            const int from = std::max(0, y0 - plan.above);
            const int to = std::min(h, y0 + count + plan.below);
            std::vector<std::vector<Pixel>> inRows, outRows;
            std::vector<const Pixel*> in;
            std::vector<Pixel*> out;
            for (int y = from; y < to; ++y) {
              inRows.emplace_back(picture.ScanLine(y), picture.ScanLine(y) + w);
              in.push_back(inRows.back().data());
            }
            for (int i = 0; i < count; ++i) {
              outRows.emplace_back(static_cast<std::size_t>(w), Pixel{1, 2, 3, 4});
              out.push_back(outRows.back().data());
            }
            plan.make(y0, count, in.data() + (y0 - from), out.data());
            for (int i = 0; i < count; ++i)
              ASSERT_EQ(outRows[static_cast<std::size_t>(i)],
                        std::vector<Pixel>(whole.ScanLine(y0 + i), whole.ScanLine(y0 + i) + w))
                  << "row " << y0 + i;
            y0 += count;
          }
        }
      }
    }
  }
  EXPECT_GE(planned, 5);
}

}  // namespace
}  // namespace quillane
