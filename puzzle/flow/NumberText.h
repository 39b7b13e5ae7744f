#pragma once
// Number displays: a whole number kept with a fixed text before and after it (target counts, moves, coins,
// item counts), over a plain or a rich text, and the two icon-with-number views built on them.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace puzzle::flow {

class INumberText {
 public:
  virtual ~INumberText() = default;
  virtual int Number() const = 0;
  virtual void SetNumber(int n) = 0;
  virtual void AddNumber(int a) = 0;
};

// The shared part: head + number + footer into a text element.
class NumberTextBase : public engine::Component, public INumberText {
 public:
  int Number() const override { return m_number; }
  // Changes the stored number only; the text shows it at the next SetNumber or AddNumber.
  void StoreNumber(int n) { m_number = n; }
  void SetNumber(int n) override;
  void AddNumber(int a) override { SetNumber(m_number + a); }

  engine::Handle<engine::Text> m_text;
  std::string m_headString;
  std::string m_footerString;

 private:
  int m_number = 0;
};

class NumberText : public NumberTextBase {};

// Over a rich text: its head and footer may be set by code (the sub-target window's "+"), and a whole
// text may be put in unchanged.
class NumberRichText : public NumberTextBase {
 public:
  const std::string& HeadString() const { return m_headString; }
  void SetHeadString(std::string s) { m_headString = std::move(s); }
  const std::string& FooterString() const { return m_footerString; }
  void SetFooterString(std::string s) { m_footerString = std::move(s); }
  engine::Text* TextElement() const { return m_text.Get(); }
  void SetText(const std::string& text);
};

class NumberedIcon : public engine::Component {
 public:
  engine::Image* IconSprite() const { return m_iconSprite.Get(); }
  NumberText* GetNumberText() const { return m_numberText.Get(); }
  engine::Handle<engine::Image> m_iconSprite;
  engine::Handle<NumberText> m_numberText;
};

class RichTextNumberedIcon : public engine::Component {
 public:
  engine::Image* IconImage() const { return m_iconImage.Get(); }
  NumberRichText* GetNumberText() const { return m_numberText.Get(); }
  engine::Handle<engine::Image> m_iconImage;
  engine::Handle<NumberRichText> m_numberText;
};

}  // namespace puzzle::flow
