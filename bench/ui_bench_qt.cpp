// The forms, offscreen: opening each form, a selection change with a
// 3840 x 2160 JPEG, the main window's first paint. With --peak-memory FOLDER
// it instead opens the main window on that emulator folder and prints its
// peak resident memory in kB (a process of its own for each measurement).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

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
void Write4kPicture(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  if (QByteArray given = qgetenv("VORNFE_BENCH_PICTURE"); !given.isEmpty() && QFile::exists(QString::fromLocal8Bit(given))) {
    QFile::copy(QString::fromLocal8Bit(given), Q(path));
    return;
  }
  QImage image(3840, 2160, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, 3840, 2160);
  g.setColorAt(0, Qt::darkBlue);
  g.setColorAt(1, Qt::yellow);
  p.fillRect(image.rect(), g);
  auto* rng = QRandomGenerator::global();
  for (int i = 0; i < 4000; ++i) {
    p.setBrush(QColor::fromRgb(rng->generate()));
    p.drawEllipse(QPoint(rng->bounded(3840), rng->bounded(2160)), rng->bounded(5, 80), rng->bounded(5, 80));
  }
  p.end();
  if (!image.save(Q(path), "JPG", 92)) std::cerr << "cannot write " << path << "\n";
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

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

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

}  // namespace
}  // namespace vorn

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--peak-memory") == 0) return vorn::PeakMemory(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
