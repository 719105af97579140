/*
 * Finds the pad control that a written button name stands for by bringing the given name and each
 * table row's name to the same squeezed form and comparing the two. The first matching row flagged
 * as a button wins, and a name with nothing left finds none.
 */
#include "zandolin/formats/KeyTable.h"

#include <string>

namespace zandolin::formats {

namespace {

// Lower case without blanks, so "Right Shoulder" and "rightshoulder" meet.
std::string Squeezed(std::string_view s) {
  std::string out;
  for (const char c : s) {
    if (c == ' ' || c == '\t') {
      continue;
    }
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

std::string WithoutButton(std::string s) {
  constexpr std::string_view kButton = "button";
  // The strict > keeps a bare "button" whole, while "abutton" becomes "a".
  if (s.size() > kButton.size() && s.compare(s.size() - kButton.size(), kButton.size(), kButton) == 0) {
    s.resize(s.size() - kButton.size());
  }
  return s;
}

}  // namespace

std::optional<PadControl> PadButtonFromName(std::string_view name) {
  const std::string wanted = WithoutButton(Squeezed(name));
  if (wanted.empty()) {
    return std::nullopt;
  }
  for (const PadControlRow& row : kPadControlTable) {
    if (row.Button && WithoutButton(Squeezed(row.Name)) == wanted) {
      return row.Control;
    }
  }
  return std::nullopt;
}

}  // namespace zandolin::formats
