// The texts a download is checked against: a catalogue digest must be exactly SHA-512 as lower-case hex,
// and a remote hash file names one printable line of bounded length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/download/AddressablesDownloader.h"
#include "net/download/VerifiedDownload.h"

namespace {

TEST(DigestTextTest, OnlyALowerCaseSha512DigestIsWellFormed) {
  const std::string good(128, 'a');
  EXPECT_TRUE(net::IsSha512Hex(good));
  EXPECT_TRUE(net::IsSha512Hex(std::string(64, '0') + std::string(64, 'f')));
  for (const std::string& bad : {std::string(), std::string(127, 'a'), std::string(129, 'a'), std::string(128, 'A'),
                                std::string(127, 'a') + "g", std::string(127, 'a') + " ", std::string(64, 'a')})
    EXPECT_FALSE(net::IsSha512Hex(bad)) << bad;
}

TEST(DigestTextTest, ARemoteHashFileIsOneBoundedLineOfText) {
  using net::AddressablesDownloader;
  EXPECT_EQ(AddressablesDownloader::ReadRemoteHash("v2\n"), "v2");
  EXPECT_EQ(AddressablesDownloader::ReadRemoteHash("3f9a\r\n  "), "3f9a");
  for (const std::string& bad : {std::string(), std::string("\n\n"), std::string("v2\nv3"), std::string("a\tb"),
                                std::string(AddressablesDownloader::kMaxHashFileBytes + 1, 'x')})
    EXPECT_FALSE(AddressablesDownloader::ReadRemoteHash(bad)) << bad;
}

}  // namespace
