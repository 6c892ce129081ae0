/*
 * Finds which of the given devices a text names, ignoring the case of letters, and proposes one
 * only when the answer is unambiguous.
 */
#include "presenter/device_guess.h"

namespace vxt {

namespace {

bool IsLetterOrDigit(char16_t c) { return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Letters may stand before the name but digits may not, and neither may follow: "PIC16F877.PDF"
// names 16F877, "16F877A" does not. A rejected place does not end the search.
bool Names(const u16& upperText, const u16& upperDevice) {
  if (upperDevice.empty()) return false;
  for (size_t at = upperText.find(upperDevice); at != u16::npos; at = upperText.find(upperDevice, at + 1)) {
    const size_t end = at + upperDevice.size();
    const bool before = at == 0 || !IsDigit(upperText[at - 1]);
    const bool after = end == upperText.size() || !IsLetterOrDigit(upperText[end]);
    if (before && after) return true;
  }
  return false;
}

}  // namespace

std::vector<u16> DevicesNamed(u16v text, const std::vector<u16>& devices) {
  const u16 upper = UpperAZ(text);
  std::vector<u16> named;
  for (const u16& device : devices)
    if (Names(upper, UpperAZ(device))) named.push_back(device);
  return named;
}

// The first text that names any device decides; firstPages counts only when fileName names none.
std::optional<u16> GuessDevice(u16v fileName, u16v firstPages, const std::vector<u16>& devices) {
  for (u16v text : {fileName, firstPages}) {
    const std::vector<u16> named = DevicesNamed(text, devices);
    if (named.size() == 1) return named.front();
    if (named.size() > 1) return std::nullopt;  // a family datasheet: the user chooses
  }
  return std::nullopt;
}

}  // namespace vxt
