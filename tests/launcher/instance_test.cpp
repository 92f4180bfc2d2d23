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
#include <future>
#include <vector>

#include "common/platform/platform.h"
#include "formkit/form_test_util.h"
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

#endif

}  // namespace
}  // namespace vorn
