/*
 * Shows numbers between a fixed head and footer.
 */
#include "puzzle/flow/NumberText.h"

namespace puzzle::flow {

void NumberTextBase::SetNumber(int n) {
  m_number = n;
  if (auto* t = m_text.Get()) t->SetText(m_headString + std::to_string(n) + m_footerString);
}

// The stored number stays, and the next SetNumber replaces this text.
void NumberRichText::SetText(const std::string& text) {
  if (auto* t = m_text.Get()) t->SetText(text);
}

}  // namespace puzzle::flow
