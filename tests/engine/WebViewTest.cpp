/*
 * Checks which addresses the web views accept and what each view does with them: the recording
 * view stores accepted requests, and the desktop view starts an external program. Refused
 * addresses must leave no trace in either.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/services/WebView.h"

using namespace engine;

namespace {

TEST(WebViewAddress, OnlyAbsoluteHttpAndHttpsAddressesPass) {
  struct Case {
    const char* url;
    bool ok;
  };
  // The scheme must match in lower case at the very start and be followed by a host; spaces and
  // line breaks are refused anywhere. A leading dash matters because a launcher could read such an
  // argument as an option.
  for (const Case c : {Case{"https://example.org/help", true}, Case{"http://127.0.0.1:8443/files/help.html?x=1", true},
                       Case{"https://example.org", true}, Case{"HTTPS://example.org", false},
                       Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                       Case{"mailto:someone@example.org", false}, Case{"/help.html", false}, Case{"", false},
                       Case{"https://", false}, Case{"https:///path", false},
                       Case{"https://example.org/a b", false}, Case{"https://example.org/\n--new-window", false},
                       Case{"--help", false}, Case{"-https://example.org", false}}) {
    EXPECT_EQ(IsWebPageAddress(c.url), c.ok) << c.url;
  }
}

TEST(WebView, TheRecordingViewKeepsOnlyAcceptedRequestsInOrder) {
  Log::SetConsoleOutput(false);
  RecordingWebView view;
  EXPECT_TRUE(view.Show("https://example.org/help", "Help"));
  EXPECT_FALSE(view.Show("file:///etc/passwd", "x"));
  EXPECT_TRUE(view.Show("http://example.org/2", ""));
  ASSERT_EQ(view.requests.size(), 2u);
  EXPECT_EQ(view.requests[0].url, "https://example.org/help");
  EXPECT_EQ(view.requests[0].title, "Help");
  EXPECT_EQ(view.requests[1].url, "http://example.org/2");
}

TEST(WebView, TheDesktopViewStartsItsLauncherWithTheAddressAndRefusesTheRest) {
  Log::SetConsoleOutput(false);
  DesktopWebView view;
  view.program = "true";  // a launcher that does nothing, found on the PATH like the real one
  EXPECT_FALSE(view.Show("javascript:alert(1)", ""));
  EXPECT_EQ(view.PendingLaunches(), 0u);
  // Shell characters in the query do not get an address refused.
  EXPECT_TRUE(view.Show("https://example.org/help?q=$(id);x&y", "Help"));
  // The launcher exits at once, so it may or may not still be counted here.
  EXPECT_LE(view.PendingLaunches(), 1u);
  view.program = "matchtale-no-such-launcher";
  // An acceptable address still gives false when the program cannot be started.
  EXPECT_FALSE(view.Show("https://example.org/help", "Help"));
}

}  // namespace
