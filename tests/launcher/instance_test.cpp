// The window's side of the second start's channel: clients are read as their
// bytes arrive, so silent ones hold up neither the window nor the others.
#include <gtest/gtest.h>

#include "launcher/instance_qt.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <vector>

#include "common/platform/platform.h"
#include "common/settings_store.h"
#include "formkit/fake_desktop.h"
#include "formkit/form_test_util.h"
#include "launcher/session_qt.h"
#include "testutil.h"
#endif

namespace vorn {
namespace {

#ifdef _WIN32
TEST(PosixInstanceServer, OnlyOnPosix) { GTEST_SKIP() << "POSIX only: the silent clients are raw Unix sockets"; }
#else

// A client that connects and sends nothing.
int ConnectSilently(const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.data(), std::min(name.size(), sizeof address.sun_path - 1));
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

TEST(PosixInstanceServer, SilentClientsHoldUpNeitherTheWindowNorAPing) {
  test::TempDir dir;
  const std::string lock = dir / "VornFE.lock";
  int served = 0;
  InstanceServer server(lock, [&](const HandOverRequest&) {
    ++served;
    return HandOverReply{true, "pong"};
  });
  ASSERT_TRUE(server.Listen());

  std::vector<int> silent;
  for (int i = 0; i < 8; ++i) silent.push_back(ConnectSilently(platform::InstanceChannelName(lock)));
  for (int fd : silent) ASSERT_GE(fd, 0);

  // The window's thread ticks every 5 ms; the longest gap between ticks is
  // how long it was held up.
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, longestGap = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, clock.elapsed() - last);
    last = clock.elapsed();
  });
  tick.start(5);

  auto ping = std::async(std::launch::async, [&] {
    const auto start = std::chrono::steady_clock::now();
    auto reply = HandOver(lock, {}, 5000);
    return std::make_pair(reply, std::chrono::steady_clock::now() - start);
  });
  ASSERT_TRUE(test::WaitFor([&] { return ping.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  const auto [reply, took] = ping.get();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(*reply, (HandOverReply{true, "pong"}));
  EXPECT_LT(took, std::chrono::milliseconds(1000));  // behind 8 silent clients it used to wait 4 s

  // The silent ones are let go at their deadline, by the window's timers.
  for (int fd : silent) {
    char byte;
    ASSERT_TRUE(test::WaitFor([&] { return recv(fd, &byte, 1, MSG_DONTWAIT) == 0; }, 3000)) << "a silent client was kept";
    close(fd);
  }
  EXPECT_LT(longestGap, 400) << "the window's thread was held up";
  EXPECT_EQ(served, 1);
}

// Three second starts hand three games to one window at the same moment.
// Each answer is about the game it asked for, and each game said to be
// started is the one an emulator run got (once); none runs for a refusal.
TEST(PosixInstanceServer, GamesHandedOverAtOnceAreEachAnsweredForThemselves) {
  test::TempDir dir;
  // An emulator that notes each run's game number and ends at once.
  test::WriteBytes(dir / "Vorn.exe", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> runs.txt\n");
  std::filesystem::permissions(dir.path() / "Vorn.exe", std::filesystem::perms::owner_all);
  MemorySettingsStore store;
  test::FakeDesktop desktop;
  desktop.waitsForProgram = true;
  LauncherSession session(store, dir.App(), desktop);
  session.ResolveStartupFolder();
  session.LoadEmulatorFolder(false);
  session.LoadStoredSwitches();
  ASSERT_GE(session.AllTexts().size(), 3u);
  session.Select(0);

  const std::string lock = dir / "VornFE.lock";
  InstanceServer server(lock, [&](const HandOverRequest& r) { return session.TakeHandOver(r); });
  ASSERT_TRUE(server.Listen());
  std::map<int, std::future<std::optional<HandOverReply>>> answers;
  for (int game : {2, 3, 4})
    answers[game] = std::async(std::launch::async, [&lock, game] {
      return HandOver(lock, {HandOverRequest::LaunchGame, game}, 30000);
    });
  ASSERT_TRUE(test::WaitFor(
      [&] {
        for (auto& [game, answer] : answers)
          if (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        return true;
      },
      60000));

  std::map<int, int> runs;
  std::istringstream lines(test::ReadBytes(dir / "runs.txt"));
  for (std::string line; std::getline(lines, line);) ++runs[std::stoi(line)];
  int started = 0;
  for (auto& [game, answer] : answers) {
    SCOPED_TRACE("game " + std::to_string(game));
    const auto reply = answer.get();
    ASSERT_TRUE(reply.has_value());
    if (reply->taken) {
      ++started;
      EXPECT_EQ(reply->detail, session.AllTexts()[static_cast<std::size_t>(game - 1)]);
      EXPECT_EQ(runs[game], 1);
    } else {
      EXPECT_FALSE(reply->detail.empty());
      EXPECT_EQ(runs[game], 0) << "refused with: " << reply->detail;
    }
  }
  EXPECT_GE(started, 1);
  int total = 0;
  for (const auto& [game, count] : runs) total += count;
  EXPECT_EQ(total, started) << test::ReadBytes(dir / "runs.txt");
  std::printf("[ measure  ] %d of 3 games handed over at once were started\n", started);
}

#endif

}  // namespace
}  // namespace vorn
