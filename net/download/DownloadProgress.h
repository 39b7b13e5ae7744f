#pragma once
// The sectioned progress bar the downloads report to, as far as they use it. The menus' progress bar
// implements it; the downloads only move it on and feed it fractions.
namespace net {

class IProgressBar {
 public:
  virtual ~IProgressBar() = default;
  // To part `next` of the current section (0: the following one), or past the section at the part count;
  // without parts, to the start of section `next` (0: the following section).
  virtual void Next(int next = 0) = 0;
  // The start of the current section (or part) plus `value` (0 to 1) of its span.
  virtual void Report(double value) = 0;
  // Splits the current section into `count` equal parts and starts at part 0.
  virtual void SetChildSection(int count) = 0;
};

}  // namespace net
