#pragma once
// The menus' progress bar as the downloads see it: the download procedure reports through the small
// interface of the network layer (which may not depend on the menus), and this adapter forwards to the
// real sectioned bar. Header only, so the menus need not link the downloads.
#include <memory>
#include <utility>
#include <vector>

#include "net/download/DownloadProgress.h"
#include "ui/dialogs/ProgressBar.h"

namespace ui {

class DownloadProgressBar : public net::IProgressBar {
 public:
  DownloadProgressBar(engine::Image* image, engine::Text* text, std::vector<float> weights)
      : m_bar(image, text, std::move(weights)) {}
  void Next(int next) override { m_bar.Next(next); }
  void Report(double value) override { m_bar.Report(static_cast<float>(value)); }
  void SetChildSection(int count) override { m_bar.SetChildSection(count); }
  ProgressBar& bar() { return m_bar; }

 private:
  ProgressBar m_bar;
};

}  // namespace ui
