// Sizes and offsets past 4 GiB, on sparse files.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>

#include "ftp/stream.h"
#include "support/file_server_fixture.h"

namespace {

class LargeFile : public FileServerTest {
 protected:
  // 4294967296, the first offset that no longer fits in 32 unsigned bits. The ll suffix keeps the
  // shift from overflowing int.
  static constexpr int64_t k4G = 4ll << 30;
  void Poke(const std::string& name, int64_t at, const std::string& bytes) {
    // Opening for both in and out keeps the existing contents and length; out alone would truncate
    // the sparse file.
    std::fstream f(root / name, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f << bytes;
  }
};

TEST_F(LargeFile, SizeAndTransfersAcrossFourGiB) {
  root.WriteSparse("huge.bin", 5ll << 30);
  // "ABC" fills the last three bytes below 4 GiB and "DEF" the first three from it on.
  Poke("huge.bin", k4G - 3, "ABCDEF");
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("SIZE huge.bin").raw, "213 5368709120\r\n");

  // Download from just below the boundary: the first bytes straddle it.
  EXPECT_EQ(c.Command("REST " + std::to_string(k4G - 3)).code, 350);
  int fd = c.Passive();
  EXPECT_EQ(c.Command("RETR huge.bin").code, 150);
  char head[6];
  ASSERT_EQ(::recv(fd, head, 6, MSG_WAITALL), 6);
  EXPECT_EQ(std::string(head, 6), "ABCDEF");
  int64_t total = 6;
  char buf[1 << 16];
  for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) total += n;
  ::close(fd);
  // The six bytes in head are counted already, so the sum is 1 GiB + 3 = 1073741827.
  EXPECT_EQ(total, (5ll << 30) - (k4G - 3));
  EXPECT_EQ(c.Read().code, 226);

  // Upload across it.
  EXPECT_EQ(c.Command("REST " + std::to_string(k4G - 2)).code, 350);
  root.WriteSparse("up.bin", k4G - 2);
  // Opens without O_TRUNC or O_CREAT, so up.bin must exist and keeps its length. The descriptor
  // starts at offset 0: without a seek to the REST offset, "wxyz" would overwrite the beginning
  // and the size would not grow to k4G + 2.
  files.storeFile = [this](const std::string& name, ftp::TUploadMode) -> ftp::TResult<ScriptedFiles::Stream> {
    return std::make_unique<ftp::TFileStream>(platform::UniqueFd(::open(Local(name).c_str(), O_WRONLY | O_CLOEXEC)), Local(name));
  };
  fd = c.Passive();
  EXPECT_EQ(c.Command("STOR up.bin").code, 150);
  ::send(fd, "wxyz", 4, MSG_NOSIGNAL);
  ::close(fd);
  // Wait for 226 before looking at the file, since the upload may still be running until then.
  EXPECT_EQ(c.Read().code, 226);
  EXPECT_EQ(std::filesystem::file_size(root / "up.bin"), static_cast<uintmax_t>(k4G + 2));
  std::ifstream in(root / "up.bin", std::ios::binary);
  in.seekg(k4G - 2);
  char tail[4];
  in.read(tail, 4);
  EXPECT_EQ(std::string(tail, 4), "wxyz");
}

}  // namespace
