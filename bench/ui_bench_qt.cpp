// The forms, offscreen: opening each form, a selection change with a
// 3840 x 2160 JPEG, the main window's first paint. With --peak-memory FOLDER
// it instead opens the main window on that emulator folder and prints its
// peak resident memory in kB (a process of its own for each measurement).
// With --slides FOLDER it writes 500 slides for the first game there; with
// --slideshow FOLDER TICKS it plays that slideshow (bench/measure_slideshow.sh)
// and prints the longest tick on the window's thread, the 99th percentile,
// and the resident memory after 50 ticks and after the last.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "bench_folder.h"
#include "common/qtext_qt.h"
#include "common/settings_store.h"
#include "coreopts/formconfig_qt.h"
#include "formkit/desktop_qt.h"
#include "formkit/picture_loader_qt.h"
#include "launcher/catalogue.h"
#include "launcher/formmain_qt.h"
#include "launcher/preview.h"

namespace vorn {
namespace {

// Answers everything at once: nothing may wait for a person here.
class QuietDesktop final : public Desktop {
 public:
  void Message(QWidget*, const QString&, const QString&) override {}
  bool Ask(QWidget*, const QString&, const QString&) override { return false; }
  bool Open(const QString&) override { return true; }
  QString ChooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
  QString ChooseFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  void Popup(QMenu*, const QPoint&) override {}
  void Wait(int, const std::function<bool(int)>&) override {}
};

QuietDesktop quiet;

// An emulator folder of release 1.02 that the store already knows, so
// start-up rewrites nothing and shows no message.
struct Emulator {
  Emulator() {
    folder.WriteSized("Vorn.exe", bench::kRelease102Length);
    store.Set("Settings", "AppPath", folder.App());
    store.Set("Settings", "LastUsedVersion", "1.02");
  }
  bench::Folder folder;
  MemorySettingsStore store;
};

// A 3840 x 2160 JPEG that compresses like a photograph, not a flat colour:
// the one scripts/bench made, or one drawn here.
void WritePicture(const std::string& path, int width, int height) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, width, height);
  g.setColorAt(0, Qt::darkBlue);
  g.setColorAt(1, Qt::yellow);
  p.fillRect(image.rect(), g);
  auto* rng = QRandomGenerator::global();
  for (int i = 0; i < width * height / 2000; ++i) {
    p.setBrush(QColor::fromRgb(rng->generate()));
    p.drawEllipse(QPoint(rng->bounded(width), rng->bounded(height)), rng->bounded(5, 80), rng->bounded(5, 80));
  }
  p.end();
  if (!image.save(Q(path), "JPG", 92)) std::cerr << "cannot write " << path << "\n";
}

void Write4kPicture(const std::string& path) {
  if (QByteArray given = qgetenv("VORNFE_BENCH_PICTURE"); !given.isEmpty() && QFile::exists(QString::fromLocal8Bit(given))) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    QFile::copy(QString::fromLocal8Bit(given), Q(path));
    return;
  }
  WritePicture(path, 3840, 2160);
}

void OpenFormMain(benchmark::State& state) {
  Emulator e;
  for (auto _ : state) {
    FormMain window(e.store, e.folder.App(), quiet);
    window.Startup();
    window.show();
    QApplication::processEvents();
  }
}
BENCHMARK(OpenFormMain)->Unit(benchmark::kMillisecond);

void OpenFormConfig(benchmark::State& state) {
  Emulator e;
  for (auto _ : state) {
    FormConfig dialog({e.folder.App(), false, "1 Test"}, "1.02", e.store, quiet);
    dialog.show();
    QApplication::processEvents();
  }
}
BENCHMARK(OpenFormConfig)->Unit(benchmark::kMillisecond);

// Games 1 and 2 each have a 3840 x 2160 picture; each iteration selects the other.
struct TwoPictures : Emulator {
  TwoPictures() {
    const Catalogue catalogue = BuildCatalogue("1.02", folder.App());
    for (int game : {1, 2}) Write4kPicture(folder / ("shots/" + PreviewBaseName(catalogue, game) + ".jpg"));
    window = std::make_unique<FormMain>(store, folder.App(), quiet);
    window->Startup();
    window->show();
    QApplication::processEvents();
    window->findChild<PictureLoader*>(QStringLiteral("pictureLoader"))->Wait();
    if (window->CurrentPicturePath().empty() || !QFile::exists(Q(window->CurrentPicturePath())))
      std::cerr << "the benchmark's picture is missing\n";
    games = window->findChild<QComboBox*>(QStringLiteral("cmbGames"));
    loader = window->findChild<PictureLoader*>(QStringLiteral("pictureLoader"));
  }
  std::unique_ptr<FormMain> window;
  QComboBox* games = nullptr;
  PictureLoader* loader = nullptr;
};

// What the window's thread spends on a selection: the budget is one frame.
void SelectionChange4k(benchmark::State& state) {
  TwoPictures w;
  int next = 1;
  for (auto _ : state) {
    w.games->setCurrentIndex(next);
    state.PauseTiming();
    w.loader->Wait();
    next = 1 - next;
    state.ResumeTiming();
  }
}
// Fixed counts: the untimed wait for each decode would otherwise run for minutes.
BENCHMARK(SelectionChange4k)->Unit(benchmark::kMillisecond)->Iterations(50);

// From a selection to its picture on show (decoded on the loader's thread).
void SelectionToPicture4k(benchmark::State& state) {
  TwoPictures w;
  int next = 1;
  for (auto _ : state) {
    w.games->setCurrentIndex(next);
    w.loader->Wait();
    next = 1 - next;
  }
}
BENCHMARK(SelectionToPicture4k)->Unit(benchmark::kMillisecond);

void FirstPaintMainWindow(benchmark::State& state) {
  Emulator e;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<FormMain>(e.store, e.folder.App(), quiet);
    window->Startup();
    window->show();
    state.ResumeTiming();
    benchmark::DoNotOptimize(window->grab());
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(FirstPaintMainWindow)->Unit(benchmark::kMillisecond)->Iterations(30);

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  return -1;
}
long PeakResidentKb() { return StatusKb("VmHWM:"); }

// The main window on `appPath` as the program opens it, then its peak memory.
int PeakMemory(const std::string& appPath) {
  MemorySettingsStore store;
  store.Set("Settings", "LastUsedVersion", "1.02");
  FormMain window(store, appPath, quiet);
  window.Startup();
  window.show();
  QApplication::processEvents();
  // The first picture is on show: its decode ends after the window is up.
  window.findChild<PictureLoader*>(QStringLiteral("pictureLoader"))->Wait();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  (void)window.grab();
  std::cout << PeakResidentKb() << "\n";
  return 0;
}

// 500 slides of mixed sizes up to 3840 x 2160 for game 1 ("starglad"): ten
// pictures drawn once, each linked under fifty names, so every slide is a
// file of its own to the window while the folder stays small.
void WriteSlides(const std::string& appPath) {
  const std::string folder = appPath + "shots/starglad/";
  const QSize sizes[] = {{320, 240},   {640, 480},   {800, 600},   {1024, 768},  {1280, 720},
                         {1600, 1200}, {1920, 1080}, {2560, 1440}, {3840, 2160}, {2160, 3840}};
  for (int i = 0; i < 10; ++i)
    WritePicture(folder + "source" + std::to_string(i) + ".jpg", sizes[i].width(), sizes[i].height());
  for (int i = 0; i < 500; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "slide%03d.jpg", i);
    std::filesystem::create_hard_link(folder + "source" + std::to_string(i % 10) + ".jpg", folder + name);
  }
  for (int i = 0; i < 10; ++i) std::filesystem::remove(folder + "source" + std::to_string(i) + ".jpg");
}

// Each tick comes once the picture decoded ahead is ready, as it does at the
// slideshow's interval; what the tick costs the window's thread is timed.
int Slideshow(const std::string& appPath, int ticks) {
  MemorySettingsStore store;
  store.Set("Settings", "LastUsedVersion", "1.02");
  store.Set("Settings", "ShotInterval", "3600000");  // ticks come from here only
  FormMain window(store, appPath, quiet);
  window.Startup();
  window.show();
  QApplication::processEvents();
  auto* loader = window.findChild<PictureLoader*>(QStringLiteral("pictureLoader"));
  auto* timer = window.findChild<QTimer*>(QStringLiteral("tmrImages"));
  loader->Wait();
  if (!timer->isActive()) {
    std::cerr << "no slideshow on " << appPath << "\n";
    return 1;
  }
  std::vector<double> times;
  long after50 = 0;
  for (int i = 1; i <= ticks; ++i) {
    loader->Wait();
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(timer, "timeout");
    QApplication::processEvents();
    times.push_back(clock.nsecsElapsed() / 1e6);
    if (i == 50) after50 = StatusKb("VmRSS:");
    if (i % 250 == 0) std::cerr << "tick " << i << ": " << StatusKb("VmRSS:") << " kB resident\n";
  }
  loader->Wait();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  for (std::size_t i = 0; i < times.size(); ++i)
    if (times[i] > 2) std::cerr << "tick " << i + 1 << ": " << times[i] << " ms\n";
  std::sort(times.begin(), times.end());
  // The longest, and the 99th percentile: on a busy machine one tick in a
  // thousand can lose the processor to another program.
  std::cout << times.back() << " " << times[times.size() * 99 / 100] << " " << after50 << " " << StatusKb("VmRSS:")
            << "\n";
  return 0;
}

}  // namespace
}  // namespace vorn

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--peak-memory") == 0) return vorn::PeakMemory(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--slides") == 0) return vorn::WriteSlides(argv[2]), 0;
  if (argc == 4 && std::strcmp(argv[1], "--slideshow") == 0 && std::atoi(argv[3]) > 50)
    return vorn::Slideshow(argv[2], std::atoi(argv[3]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
