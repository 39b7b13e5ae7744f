// The connection settings read from the command line.
#include <gtest/gtest.h>

#include "net/NetSettings.h"

namespace test {
namespace {

// Runs each argument list through FromArguments and compares the three resulting fields, with a
// default-constructed NetSettings as the reference for whatever the arguments leave alone.
TEST(NetSettingsTest, CommandLineSetsTheServersAndTheTrustedAuthorities) {
  struct Case {
    std::vector<std::string> args;
    std::string api, files, ca;
  };
  const net::NetSettings builtIn;
  // Both spellings, a value after an equals sign and a value as the next argument, must work;
  // other flags such as --level are passed over, and --ca-filed must not match as --ca-file.
  const Case cases[] = {
      {{}, builtIn.apiServer, builtIn.staticServer, ""},
      {{"--ca-file", "/x/ca.pem", "--level", "3"}, builtIn.apiServer, builtIn.staticServer, "/x/ca.pem"},
      {{"--api-server=https://127.0.0.1:9000", "--static-server", "https://127.0.0.1:9001", "--ca-file=c.pem"},
       "https://127.0.0.1:9000", "https://127.0.0.1:9001", "c.pem"},
      {{"--ca-file"}, builtIn.apiServer, builtIn.staticServer, ""},  // a flag without its value changes nothing
      {{"--ca-filed=x"}, builtIn.apiServer, builtIn.staticServer, ""},
  };
  for (const Case& c : cases) {
    net::NetSettings s = net::NetSettings::FromArguments(c.args);
    EXPECT_EQ(s.apiServer, c.api);
    EXPECT_EQ(s.staticServer, c.files);
    EXPECT_EQ(s.caFile, c.ca);
  }
}

}  // namespace
}  // namespace test
