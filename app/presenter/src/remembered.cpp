/*
 * Keeps between runs the window size, the chosen family and device, the documents of each device
 * and the recent datasheets. Both kinds of list share one layout through ReadList and WriteList. A
 * value of the wrong type reads as absent or empty, while errors in writing reach the caller. The
 * public saving functions write nothing until the tool's key exists.
 */
#include "presenter/remembered.h"

#include "platform/locations.h"

#include <algorithm>

namespace vxt {

namespace {

constexpr const char16_t* kCountValue = u"Count";

/// A value that may be of another type (a hand-edited store) reads as absent.
std::optional<int> Integer(const SettingsStore& store, u16v key, u16v name) {
  try {
    return store.ReadInteger(key, name);
  } catch (const SettingsError&) {
    return std::nullopt;
  }
}

u16 Text(const SettingsStore& store, u16v key, u16v name) {
  try {
    return store.ReadString(key, name).value_or(u16());
  } catch (const SettingsError&) {
    return {};
  }
}

/// A list kept as "Count" and the values "1" to "Count".
std::vector<u16> ReadList(const SettingsStore& store, u16v key) {
  std::vector<u16> items;
  if (!store.KeyExists(key)) return items;
  // Bounds the loop whatever the store holds: a missing count or -3 gives 0, and 1000 gives 64.
  const int count = std::clamp(Integer(store, key, kCountValue).value_or(0), 0, 64);
  // Empty or unreadable items are skipped, so with a count of 3 and no value "2" the result holds
  // items 1 and 3.
  for (int i = 1; i <= count; ++i)
    if (u16 item = Text(store, key, IntToText(i)); !item.empty()) items.push_back(std::move(item));
  return items;
}

// A shorter list needs no clearing of higher numbers, because ReadList stops at the count.
void WriteList(SettingsStore& store, u16v key, const std::vector<u16>& items) {
  store.CreateKey(key);
  std::vector<SettingsValue> values{{kCountValue, static_cast<std::int32_t>(items.size())}};
  for (size_t i = 0; i < items.size(); ++i) values.push_back({IntToText(static_cast<long long>(i + 1)), items[i]});
  store.WriteValues(key, values);
}

u16 DeviceKey(u16v device) { return u16(kDocumentsKey) + u"\\" + u16(device); }

}  // namespace

RememberedWindow LoadRememberedWindow(const SettingsStore& store) {
  RememberedWindow w;
  if (!store.KeyExists(kToolKey)) return w;
  w.width = Integer(store, kToolKey, u"Width16");
  w.height = Integer(store, kToolKey, u"Height16");
  w.family = Text(store, kToolKey, u"Family16");
  w.device = Text(store, kToolKey, u"Device16");
  return w;
}

void SaveRememberedWindow(SettingsStore& store, int width, int height, u16v family, u16v device) {
  if (!store.KeyExists(kToolKey)) return;
  store.WriteValues(kToolKey, {{u"Width16", width}, {u"Height16", height}, {u"Family16", u16(family)},
                               {u"Device16", u16(device)}});
}

std::vector<u16> RememberedDocuments(const SettingsStore& store, u16v device) {
  if (device.empty()) return {};
  return ReadList(store, DeviceKey(device));
}

void RememberDocuments(SettingsStore& store, u16v device, const std::vector<u16>& documents) {
  if (device.empty() || !store.KeyExists(kToolKey)) return;
  WriteList(store, DeviceKey(device), documents);
}

std::vector<u16> RecentDatasheets(const SettingsStore& store) {
  std::vector<u16> recent = ReadList(store, kRecentKey);
  if (recent.size() > kRecentCount) recent.resize(kRecentCount);
  return recent;
}

std::vector<u16> AddRecentDatasheet(SettingsStore& store, u16v datasheet) {
  std::vector<u16> recent = RecentDatasheets(store);
  if (!store.KeyExists(kToolKey)) return recent;
  // Erasing first keeps a path from appearing twice: adding C to A, B, C gives C, A, B. The
  // comparison is exact, so a path in other letter case is a separate entry.
  std::erase(recent, u16(datasheet));
  recent.insert(recent.begin(), u16(datasheet));
  if (recent.size() > kRecentCount) recent.resize(kRecentCount);
  WriteList(store, kRecentKey, recent);
  return recent;
}

}  // namespace vxt
