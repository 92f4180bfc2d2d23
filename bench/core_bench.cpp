// The core on large inputs: every reader and writer on a file padded with
// thousands of lines it does not know, the catalogue fill with the filter
// over a full catalogue and 2,000 archives, the preview plan over 500 pictures,
// the history's differences for a 12.6 MB version.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_folder.h"
#include "common/settings_store.h"
#include "controller/controller_settings.h"
#include "history/diff.h"
#include "coreopts/coreoptions.h"
#include "launcher/catalogue.h"
#include "launcher/preview.h"
#include "renderer/glide_settings.h"
#include "renderer/renderer_settings.h"

namespace vorn {
namespace {

constexpr int kPaddingLines = 20000;
constexpr char kRelease[] = "1.02";

// `text` with lines no reader knows after it: the size of a file that grew by hand.
std::string Padded(const std::string& text, const std::string& prefix) {
  // With an empty prefix the padding comes to 488,890 bytes: 20 fixed characters a line, plus
  // 88,890 digits for the numbers 0 to 19999. The "--" prefix adds another 40,000.
  std::string out = text;
  for (int i = 0; i < kPaddingLines; ++i) out += prefix + "unknown_setting_" + std::to_string(i) + "=1\r\n";
  return out;
}

void CoreOptionsRead(benchmark::State& state) {
  // The library may call this function several times while it settles on an iteration count, so
  // the folder and file are made anew for each call. Both the setup and the removal fall outside
  // the timed loop.
  bench::Folder f;
  f.Write("vorn.cfg", Padded(CoreOptionsText(CoreOptions{}, kRelease), "--"));
  const ConfigLocation where{f.App(), false, ""};
  for (auto _ : state) {
    // A new object each pass, so that no load starts from values the previous one left behind.
    CoreOptions options;
    LoadCoreOptions(where, options);
    benchmark::DoNotOptimize(options);
  }
}
BENCHMARK(CoreOptionsRead)->Unit(benchmark::kMillisecond);

void CoreOptionsWrite(benchmark::State& state) {
  bench::Folder f;
  f.Write("vorn.cfg", Padded(CoreOptionsText(CoreOptions{}, kRelease), "--"));
  const ConfigLocation where{f.App(), false, ""};
  // The padded file is written once, before the loop, so each pass after the first works on
  // whatever the previous save left there.
  for (auto _ : state) benchmark::DoNotOptimize(SaveCoreOptions(where, kRelease, CoreOptions{}));
}
BENCHMARK(CoreOptionsWrite)->Unit(benchmark::kMillisecond);

void RendererSettingsRead(benchmark::State& state) {
  bench::Folder f;
  f.Write("renderer.cfg", Padded(RendererSettingsText(RendererSettings{}), ""));
  const ConfigLocation where{f.App(), false, ""};
  for (auto _ : state) {
    RendererSettings settings;
    benchmark::DoNotOptimize(LoadRendererSettings(where, settings));
  }
}
BENCHMARK(RendererSettingsRead)->Unit(benchmark::kMillisecond);

void RendererSettingsWrite(benchmark::State& state) {
  bench::Folder f;
  f.Write("renderer.cfg", Padded(RendererSettingsText(RendererSettings{}), ""));
  const ConfigLocation where{f.App(), false, ""};
  for (auto _ : state) benchmark::DoNotOptimize(SaveRendererSettings(where, RendererSettings{}));
}
BENCHMARK(RendererSettingsWrite)->Unit(benchmark::kMillisecond);

void GlideSettingsRead(benchmark::State& state) {
  bench::Folder f;
  f.Write("glide_renderer.cfg", Padded(GlideSettingsText(GlideSettings{}), ""));
  const ConfigLocation where{f.App(), false, ""};
  for (auto _ : state) {
    GlideSettings settings;
    benchmark::DoNotOptimize(LoadGlideSettings(where, settings));
  }
}
BENCHMARK(GlideSettingsRead)->Unit(benchmark::kMillisecond);

void GlideSettingsWrite(benchmark::State& state) {
  bench::Folder f;
  f.Write("glide_renderer.cfg", Padded(GlideSettingsText(GlideSettings{}), ""));
  const ConfigLocation where{f.App(), false, ""};
  for (auto _ : state) benchmark::DoNotOptimize(SaveGlideSettings(where, GlideSettings{}));
}
BENCHMARK(GlideSettingsWrite)->Unit(benchmark::kMillisecond);

// Shared by the read and write benchmarks so that both start from the same text: default settings
// with player index 0 shown, the index ControllerWrite also saves with.
std::string ControllerFile(const bench::Folder& f) {
  ControllerSettings settings;
  return Padded(ControllerSettingsText(settings, f.App(), kGeneralBlockPluginDate, 0), "");
}

void ControllerRead(benchmark::State& state) {
  bench::Folder f;
  f.Write("controller.cfg", ControllerFile(f));
  const ConfigLocation where{f.App(), false, ""};
  for (auto _ : state) {
    ControllerSettings settings;
    benchmark::DoNotOptimize(LoadControllerSettings(settings, where));
  }
}
BENCHMARK(ControllerRead)->Unit(benchmark::kMillisecond);

void ControllerWrite(benchmark::State& state) {
  bench::Folder f;
  f.Write("controller.cfg", ControllerFile(f));
  const ConfigLocation where{f.App(), false, ""};
  // One const object serves all passes, since saving only reads it; ControllerRead needs a new one
  // each time because loading fills it in.
  const ControllerSettings settings;
  for (auto _ : state) benchmark::DoNotOptimize(SaveControllerSettings(settings, where, 0));
}
BENCHMARK(ControllerWrite)->Unit(benchmark::kMillisecond);

// A catalogue filled to its 200 entries by "gamelist.txt"; 2,000 archives,
// every tenth one a listed game's.
void CatalogueFillFiltered(benchmark::State& state) {
  bench::Folder f;
  std::string list;
  // The lines run from "100 Extra Game 0|extra0" to "299 Extra Game 199|extra199". The name after
  // the bar is what the archives below are matched to.
  for (int i = 0; i < 200; ++i) list += std::to_string(100 + i) + " Extra Game " + std::to_string(i) + "|extra" +
                                        std::to_string(i) + "\r\n";
  f.Write("gamelist.txt", list);
  // For i = 0, 10, ... 1990 the archive is extra0.zip, extra1.zip, ... extra199.zip, one for each
  // listed game. The other 1,800 are named otherN.zip and belong to no line of the list.
  for (int i = 0; i < 2000; ++i)
    f.Write("roms/" + (i % 10 == 0 ? "extra" + std::to_string(i / 10) : "other" + std::to_string(i)) + ".zip", "PK");
  MemorySettingsStore store;
  store.Set("Settings", "ListAvailableGames", "1");
  for (auto _ : state) {
    GameList filled = FillGameList(kRelease, f.App(), store);
    benchmark::DoNotOptimize(filled);
  }
}
BENCHMARK(CatalogueFillFiltered)->Unit(benchmark::kMillisecond);

void PreviewPlan500Pictures(benchmark::State& state) {
  bench::Folder f;
  const Catalogue catalogue = BuildCatalogue(kRelease, f.App());
  // The first entry's text stands for the selected game. The picture folder's name is derived from
  // that same text, so the files land where the plan for it looks.
  const std::string text = GameListTexts(catalogue, false, "").front();
  const std::string base = PreviewBaseName(catalogue, GameNumber(text));
  // The files hold the three letters "jpg" and no image, so this measures finding and ordering
  // names, not decoding.
  for (int i = 0; i < 500; ++i) f.Write("shots/" + base + "/shot" + std::to_string(i) + ".jpg", "jpg");
  for (auto _ : state) {
    PreviewPlan plan = PlanPreview(f.App(), catalogue, kRelease, text);
    // A wrong count is reported as an error, so a plan that overlooked files cannot pass for a
    // fast one.
    if (plan.slides.size() != 500) state.SkipWithError("the plan missed pictures");
    benchmark::DoNotOptimize(plan);
  }
}
BENCHMARK(PreviewPlan500Pictures)->Unit(benchmark::kMillisecond);

// A kept version of 12.6 MB (half a million setting lines) against the file
// now: a one-line file, every 100th value changed, a block of lines moved.
void HistoryDiff12MB(benchmark::State& state) {
  std::string version, now;
  // Lines are added until the text reaches 12600 * 1024 = 12,902,400 bytes.
  for (int i = 0; version.size() < (12600u << 10); ++i)
    version += "Key" + std::to_string(i) + " = " + std::to_string(i * 7) + "\r\n";
  switch (state.range(0)) {
    case 0: now = "XSize = 640\r\n"; break;
    // Key100 becomes 100 where the version has 700; Key0 is 0 in both. Changed values are often a
    // digit shorter, so filling up to the same size also leaves some extra keys at the end.
    case 1:
      for (int i = 0; now.size() < version.size(); ++i)
        now += "Key" + std::to_string(i) + " = " + std::to_string(i % 100 == 0 ? i : i * 7) + "\r\n";
      break;
    default: {
      // The " = " in the search text keeps Key1000 from matching Key10000. The block from a up to
      // b is the 1,000 lines Key1000 to Key1999, which moves to the end, so the length stays the
      // same.
      const std::size_t a = version.find("Key1000 = "), b = version.find("Key2000 = ");
      now = version.substr(0, a) + version.substr(b) + version.substr(a, b - a);
    }
  }
  // Both texts are complete before the loop, so only the diff is timed.
  for (auto _ : state) benchmark::DoNotOptimize(UnifiedDiff(version, now, "version", "now"));
}
// Each Arg is one run and reaches the switch as state.range(0); 2 takes the default branch.
BENCHMARK(HistoryDiff12MB)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn

// Expands to main, so it has to stay outside the namespaces.
BENCHMARK_MAIN();
