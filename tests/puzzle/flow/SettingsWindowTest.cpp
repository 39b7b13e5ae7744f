/*
 * Drives the settings window through its sound switches and its help link. A switch press is
 * followed to three places: the app's flag, the window's own switch state and the volume callback.
 * The help link is followed from the configured address list to a recording web view, which shows
 * what was requested, if anything.
 */
#include <utility>
#include <vector>

#include "PlayerSideFixture.h"
#include "engine/services/WebView.h"

namespace puzzle::flow {
namespace {

class SettingsWindowTest : public PlayerSideFixture {};

TEST_F(SettingsWindowTest, EachSwitchFlipsItsSavedFlagAndItsSoundGroup) {
  StartLevel(10);
  std::vector<std::pair<SoundGroup, bool>> volumes;
  side->settings.setVolumeEnable = [&](SoundGroup g, bool on) { volumes.emplace_back(g, on); };
  side->settings.ToggleWindow();
  // Any group other than BGM and SE reads the third flag, which is how VOICE is covered.
  auto flag = [this](SoundGroup g) {
    return g == SoundGroup::BGM ? app->IsBgmVolumeEnable() : g == SoundGroup::SE ? app->IsSeVolumeEnable()
                                                                                  : app->IsMimletSeVolumeEnable();
  };
  for (auto group : {SoundGroup::BGM, SoundGroup::SE, SoundGroup::VOICE}) {
    // The value is read before the press, so the test holds whichever way the flag starts: true
    // must become false, and false true.
    const bool before = flag(group);
    side->settings.PressSoundSwitch(group);
    EXPECT_EQ(flag(group), !before);
    EXPECT_EQ(side->settings.IsSwitchOn(group), !before);
    ASSERT_FALSE(volumes.empty());
    // The latest callback must carry the new state, not the one before the press.
    EXPECT_EQ(volumes.back(), std::make_pair(group, !before));
    EXPECT_EQ(app->playerInfo().IsBgmVolumeEnable, app->IsBgmVolumeEnable());  // written to the saved record
  }
  side->settings.ToggleWindow();
  EXPECT_FALSE(side->settings.IsOpen);
}

TEST_F(SettingsWindowTest, TheHelpPageGoesToTheWebViewWithItsAddressAndTitleAndTheWindowStaysOpen) {
  struct Case {
    std::string url;          // the "Help" entry's address; empty: no such entry
    std::string expectedUrl;  // what the web view receives; empty: nothing
  };
  // Absolute http and https addresses are passed on unchanged; a relative path, a file address and
  // a missing entry each make the call return false and send no request.
  for (const Case& c : {Case{"https://example.org/help", "https://example.org/help"},
                        Case{"http://127.0.0.1:8080/help.html", "http://127.0.0.1:8080/help.html"},
                        Case{"/help.html", ""},  // relative, and no information host to put before it
                        Case{"file:///etc/passwd", ""}, Case{"", ""}}) {
    SCOPED_TRACE(c.url);
    params.WebViewURLs.clear();
    // A first entry with another name shows that the help page is found by its name, not by its
    // place in the list.
    params.WebViewURLs.push_back({"Terms", "Terms", "https://example.org/terms", false});
    if (!c.url.empty()) params.WebViewURLs.push_back({"Help", "ヘルプ", c.url, false});
    // A new recorder for each case keeps earlier requests out of the count.
    auto view = std::make_shared<engine::RecordingWebView>();
    engine.SetService<engine::IWebView>(view);
    side->settings.ToggleWindow();
    EXPECT_EQ(side->settings.OpenHelpWindow(), !c.expectedUrl.empty());
    EXPECT_TRUE(side->settings.IsOpen);
    if (c.expectedUrl.empty()) {
      EXPECT_TRUE(view->requests.empty());
    } else {
      ASSERT_EQ(view->requests.size(), 1u);
      EXPECT_EQ(view->requests[0].url, c.expectedUrl);
      EXPECT_EQ(view->requests[0].title, "ヘルプ");
    }
    // The window must be closed here, since the next case opens it with a toggle.
    side->settings.Close();
  }
  engine.RemoveService<engine::IWebView>();
  EXPECT_FALSE(side->settings.OpenHelpWindow());
}

}  // namespace
}  // namespace puzzle::flow
