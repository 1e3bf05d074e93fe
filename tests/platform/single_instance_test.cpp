// The instance lock and the message channel between copies of the program.
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/temp_folder.h"

namespace {

// Points XDG_RUNTIME_DIR at a new folder for each test, so that main.sock is not the socket of a
// copy running for the same user.
class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
  }
  void TearDown() override { setenv("XDG_RUNTIME_DIR", old_.c_str(), 1); }
  TempFolder runtime_;
  std::string old_;
};

TEST_F(SingleInstance, OnlyOneCopyHoldsTheLock) {
  auto first = std::make_unique<platform::InstanceLock>("FTPServer");
  EXPECT_TRUE(first->Held());
  // Both locks are in this one process, so the lock must tell its holders apart by object; classic
  // POSIX record locks belong to the process and would let the second in.
  platform::InstanceLock second("FTPServer");
  EXPECT_FALSE(second.Held());
  first.reset();  // as when the first copy ends or dies
  platform::InstanceLock third("FTPServer");
  EXPECT_TRUE(third.Held());
}

TEST_F(SingleInstance, SenderWaitsForTheAnswerToItsMessage) {
  std::atomic<int> got{0};
  std::string payload_got;
  std::thread later;
  platform::InstanceChannelServer server(
      "main.sock", [&](int message, std::string payload, platform::InstanceChannelServer::Reply reply) {
        got = message;
        payload_got = payload;
        // The handler returns at once and the answer comes 200 ms later from another thread. reply
        // is captured by value because the handler's own parameter is gone by then.
        later = std::thread([reply] {
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          reply({3, "done\nafter a while"});
        });
      });
  ASSERT_TRUE(server.Listening());
  EXPECT_TRUE(platform::InstanceAnswers("main.sock"));
  // The length 8 is needed: six bytes of "/srv/a", the zero and "b". Without it the string would
  // end at the zero.
  const std::string payload("/srv/a\0b", 8);  // zero bytes pass unchanged
  const std::optional<platform::InstanceAnswer> answer = platform::SendInstanceMessage("main.sock", 1033, payload);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->code, 3);
  EXPECT_EQ(answer->text, "done\nafter a while");
  // Both are read only after the answer has come, and the handler fills them before it starts the
  // thread that answers.
  EXPECT_EQ(got, 1033);
  EXPECT_EQ(payload_got, payload);
  later.join();
}

TEST_F(SingleInstance, AnUnansweredMessageFails) {
  // The handler drops its Reply without calling it. The sender still gets an answer, with a code
  // other than 0, and is not left waiting.
  platform::InstanceChannelServer server("main.sock", [](int, std::string, platform::InstanceChannelServer::Reply) {});
  const std::optional<platform::InstanceAnswer> answer = platform::SendInstanceMessage("main.sock", 1032);
  ASSERT_TRUE(answer);
  EXPECT_NE(answer->code, 0);
}

TEST_F(SingleInstance, StaleSocketFileDoesNotBlockANewStart) {
  std::ofstream(runtime_ / "main.sock") << "left by a copy that was killed";
  EXPECT_FALSE(platform::InstanceAnswers("main.sock"));
  // With no listener the result is an empty optional, unlike the unanswered message above, which
  // gives an answer with an error code.
  EXPECT_FALSE(platform::SendInstanceMessage("main.sock", 1030));
  std::atomic<int> got = 0;  // written on the channel's thread
  platform::InstanceChannelServer server(
      "main.sock", [&](int message, std::string, platform::InstanceChannelServer::Reply reply) {
        got = message;
        reply({});
      });
  ASSERT_TRUE(server.Listening());
  EXPECT_TRUE(platform::SendInstanceMessage("main.sock", 1030));
  EXPECT_EQ(got, 1030);
}

TEST_F(SingleInstance, TheFallbackFolderMustBePrivate) {
  namespace fs = std::filesystem;
  const fs::path made = runtime_ / "made";
  EXPECT_EQ(platform::PrivateFolder(made.string()), made.string() + "/");
  EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);
  EXPECT_EQ(platform::PrivateFolder(made.string()), made.string() + "/");  // and used again

  fs::create_directory(runtime_ / "open");
  fs::permissions(runtime_ / "open", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  // The link leads to the folder just accepted, so being a link is the only reason to refuse it.
  fs::create_directory_symlink(made, runtime_ / "link");
  std::ofstream(runtime_ / "file") << "not a folder";
  std::vector<std::string> refused = {"open", "link", "file"};
  if (::getuid() == 0) {  // only root can hand a folder to another user
    fs::create_directory(runtime_ / "theirs");
    // The mode is right, so only the owner can cause the refusal.
    fs::permissions(runtime_ / "theirs", fs::perms::owner_all);
    ASSERT_EQ(::chown((runtime_ / "theirs").c_str(), 65534, 65534), 0);
    refused.push_back("theirs");
  }
  for (const std::string& name : refused) {
    try {
      platform::PrivateFolder((runtime_ / name).string());
      ADD_FAILURE() << name << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("is not private"), std::string::npos) << e.what();
    }
  }
  // A refused folder must not have its mode tightened on the way.
  EXPECT_EQ(fs::status(runtime_ / "open").permissions() & fs::perms::group_all,
            fs::perms::group_read | fs::perms::group_exec);  // left as it was
}

}  // namespace
