/*
 * Keeps the notices shown to the player and shortens file warnings to fit. Raise queues a notice,
 * Visible picks those that have room, and Showing starts their clocks, removes the ones whose time
 * is up and returns the texts. How long a kind lasts and whether it replaces its older self come
 * from the notice table.
 */
#include "zandolin/shell/Notices.h"

#include <algorithm>
#include <cctype>

#include "zandolin/formats/Catalogue.h"

namespace zandolin::shell {

const NoticeRow& NoticeFor(NoticeKind kind) {
  const auto* row = std::find_if(kNoticeTable.begin(), kNoticeTable.end(),
                                 [&](const NoticeRow& r) { return r.Kind == kind; });
  // A kind without a row gets the first row's rules, so the table must never be empty.
  return row != kNoticeTable.end() ? *row : kNoticeTable.front();
}

void NoticeBoard::Raise(NoticeKind kind, std::string text) {
  if (NoticeFor(kind).Replaces) {
    Drop(kind);
  }
  items_.push_back({kind, std::move(text)});
}

void NoticeBoard::Drop(NoticeKind kind) {
  std::erase_if(items_, [&](const Item& item) { return item.Kind == kind; });
}

std::vector<size_t> NoticeBoard::Visible() const {
  std::vector<size_t> visible;
  size_t warnings = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    // Only file warnings are limited. Those past the limit wait in items_ without a running clock,
    // and the other kinds pass them.
    if (items_[i].Kind == NoticeKind::FileWarning && warnings++ >= kWarningsShown) {
      continue;
    }
    visible.push_back(i);
  }
  return visible;
}

std::vector<std::string> NoticeBoard::Showing(uint32_t nowMs) {
  // Each one that ends makes room for the next waiting, which starts its
  // time now.
  for (bool ended = true; ended;) {
    ended = false;
    // Erasing shifts the indices after it, so the list from Visible is stale and the outer loop
    // asks for a new one.
    for (const size_t i : Visible()) {
      Item& item = items_[i];
      if (!item.Shown) {
        item.Shown = true;
        item.Since = nowMs;
      }
      const uint32_t ms = NoticeFor(item.Kind).Ms;
      // Unsigned: right across the clock's wrap.
      if (ms != 0 && nowMs - item.Since >= ms) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        ended = true;
        break;
      }
    }
  }
  std::vector<std::string> lines;
  for (const size_t i : Visible()) {
    lines.push_back(items_[i].Text);
  }
  return lines;
}

std::string FileWarningNotice(std::string_view message) {
  const size_t colon = message.find(": ");
  if (colon == std::string_view::npos) {
    return std::string(message);
  }
  std::string_view where = message.substr(0, colon);
  const std::string_view reason = message.substr(colon + 2);
  std::string_view line;
  // Only digits after the last colon count as a line number; otherwise the colon stays part of the
  // name.
  if (const size_t at = where.rfind(':');
      at != std::string_view::npos && at + 1 < where.size() &&
      std::all_of(where.begin() + static_cast<std::ptrdiff_t>(at) + 1, where.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
    line = where.substr(at + 1);
    where = where.substr(0, at);
  }
  if (const size_t slash = where.find_last_of('/'); slash != std::string_view::npos) {
    where = where.substr(slash + 1);
  }
  if (line.empty()) {
    return std::string(where) + ": " + std::string(reason);
  }
  return formats::Say(
      "notice.file_warning",
      {{"file", std::string(where)}, {"line", std::string(line)}, {"reason", std::string(reason)}});
}

}  // namespace zandolin::shell
