/*
 * Plays both ends of the local channel in one process: the test thread holds the server, while the
 * client asks from a thread of its own, because one thread could not wait for an answer and give
 * it too. Once the server listens, a round starts the client, waits for it to connect, serves it,
 * and only then collects the future with what the client saw. The channel name is derived from a
 * lock path in a temporary folder of the test, which keeps the tests apart.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "common/platform/local_channel.h"
#include "common/platform/platform.h"
#include "testutil.h"

namespace vorn {
namespace {

using platform::ChannelAsk;

// Result and text travel back together through the future, so the two threads share no variable.
struct Asked {
  ChannelAsk result;
  std::string answer;
};

// The launch policy matters: a deferred call would run only at get(), after WaitForClient had
// already given up. Name and line are captured by value because the thread may outlive the
// caller's arguments.
std::future<Asked> AskLater(const std::string& name, std::string line, int timeoutMs) {
  return std::async(std::launch::async, [name, line, timeoutMs] {
    Asked asked{};
    asked.result = platform::AskChannel(name, line, timeoutMs, &asked.answer);
    return asked;
  });
}

// The line still carries its newline, so "forward\n" becomes "got forward\n" and the reply is a
// whole line as well.
std::string Shout(std::string_view line) {
  std::string reply = "got " + std::string(line);
  return reply;
}

TEST(LocalChannel, OneLineAskedOneLineAnsweredAndTheNextClientIsServedToo) {
  test::TempDir dir;
  const std::string name = platform::InstanceChannelName(dir / "VornFE.lock");
  std::string unused;
  EXPECT_EQ(platform::AskChannel(name, "hello\n", 500, &unused), ChannelAsk::NobodyListens);

  auto server = platform::ListenOnChannel(name);
  ASSERT_TRUE(server);
  EXPECT_FALSE(server->WaitForClient(0));
  for (const std::string line : {"launch 3\n", "forward\n"}) {
    auto asked = AskLater(name, line, 5000);
    ASSERT_TRUE(server->WaitForClient(5000)) << line;
    EXPECT_TRUE(server->ServeOne(Shout, 5000)) << line;
    const Asked got = asked.get();
    EXPECT_EQ(got.result, ChannelAsk::Answered);
    EXPECT_EQ(got.answer, "got " + line);
  }
  server.reset();
  EXPECT_EQ(platform::AskChannel(name, "hello\n", 500, &unused), ChannelAsk::NobodyListens);
}

// A client that never finishes its line, or sends one longer than any of
// ours, is let go at the deadline; the next is served as usual.
TEST(LocalChannel, AClientWithoutAWholeLineIsLetGoAndTheChannelStaysOpen) {
  test::TempDir dir;
  const std::string name = platform::InstanceChannelName(dir / "VornFE.lock");
  auto server = platform::ListenOnChannel(name);
  ASSERT_TRUE(server);
  // The first line has no newline at all; the second has one, but only after ten bytes more than
  // the limit. The server's 200 ms are far below the client's 3000, so it is the server that gives
  // up.
  for (const std::string& line : {std::string("no end"), std::string(platform::kChannelLineLimit + 10, 'x') + "\n"}) {
    auto asked = AskLater(name, line, 3000);
    ASSERT_TRUE(server->WaitForClient(5000));
    bool answered = false;
    EXPECT_FALSE(server->ServeOne([&](std::string_view) { answered = true; return std::string("no\n"); }, 200));
    EXPECT_FALSE(answered);
    EXPECT_EQ(asked.get().result, ChannelAsk::NoAnswer);
  }
  auto asked = AskLater(name, "again\n", 5000);
  ASSERT_TRUE(server->WaitForClient(5000));
  EXPECT_TRUE(server->ServeOne(Shout, 5000));
  EXPECT_EQ(asked.get().answer, "got again\n");
}

// The window's way: a client taken without reading, read as bytes arrive
// (never waiting), answered; the channel then serves the next one.
TEST(LocalChannel, AClientTakenWithoutWaitingIsReadAsItsBytesArrive) {
  test::TempDir dir;
  const std::string name = platform::InstanceChannelName(dir / "VornFE.lock");
  auto server = platform::ListenOnChannel(name);
  ASSERT_TRUE(server);
  EXPECT_FALSE(server->Accept());  // nobody waits
  auto asked = AskLater(name, "launch 3\n", 5000);
  ASSERT_TRUE(server->WaitForClient(5000));
  auto client = server->Accept();
  ASSERT_TRUE(client);
  platform::Gathered read = platform::Gathered::More;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // More means the line is not complete yet. The five-second end turns a line that never completes
  // into a failed assertion below instead of a hang.
  while ((read = client->ReadSome()) == platform::Gathered::More && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(read, platform::Gathered::Line);
  EXPECT_EQ(client->Line(), "launch 3\n");
  EXPECT_TRUE(client->Answer(Shout(client->Line()), 5000));
  EXPECT_EQ(asked.get().answer, "got launch 3\n");
  client.reset();

  auto next = AskLater(name, "forward\n", 5000);
  ASSERT_TRUE(server->WaitForClient(5000));
  EXPECT_TRUE(server->ServeOne(Shout, 5000));
  EXPECT_EQ(next.get().answer, "got forward\n");
}

// The answer is given after the handler returns, however long it took.
TEST(LocalChannel, ASlowAnswerStillReachesTheClient) {
  test::TempDir dir;
  const std::string name = platform::InstanceChannelName(dir / "VornFE.lock");
  auto server = platform::ListenOnChannel(name);
  ASSERT_TRUE(server);
  auto asked = AskLater(name, "slow\n", 5000);
  ASSERT_TRUE(server->WaitForClient(5000));
  // The handler sleeps 300 ms against a limit of 100, so this fails if the handler's own time
  // counts towards the limit.
  EXPECT_TRUE(server->ServeOne(
      [](std::string_view line) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return Shout(line);
      },
      100));
  EXPECT_EQ(asked.get().answer, "got slow\n");
}

}  // namespace
}  // namespace vorn
