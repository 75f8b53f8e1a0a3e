#include "toolkit/field.hpp"

#include <algorithm>

#include "pc/keyboard.hpp"

namespace tk::detail {

FieldEditor::FieldEditor(std::string_view picture, char* buffer, bool keep_text, bool insert)
    : picture_(picture), buffer_(buffer), insert_(insert) {
  for (int i = 0; i < static_cast<int>(picture_.size()); ++i) {
    if (is_edit(picture_[i])) {
      edits_.push_back(i);
      if (!keep_text || static_cast<std::uint8_t>(buffer_[i]) < 0x20) buffer_[i] = ' ';
    } else {
      buffer_[i] = picture_[i];
    }
  }
}

std::optional<char> FieldEditor::accept(char picture_char, std::uint8_t typed) {
  switch (picture_char) {
    case '#':
      if (typed >= '0' && typed <= '9') return static_cast<char>(typed);
      return std::nullopt;
    case '}':
      if (typed < 0x20) return std::nullopt;
      if (typed >= 'a' && typed <= 'z') return static_cast<char>(typed - 'a' + 'A');
      return static_cast<char>(typed);
    case '*':
      if (typed < 0x20 || typed == 0x7F) return std::nullopt;
      return static_cast<char>(typed);
    default:
      return std::nullopt;
  }
}

bool FieldEditor::fits(int k, char c) const {
  if (c == ' ') return true;
  const auto stored = accept(picture_[edits_[k]], static_cast<std::uint8_t>(c));
  return stored && *stored == c;
}

void FieldEditor::set_cursor(int k) {
  cursor_ = std::clamp(k, 0, edit_count());
}

int FieldEditor::cursor_column() const {
  if (edits_.empty()) return 0;
  if (cursor_ < edit_count()) return edits_[cursor_];
  return edits_.back() + 1;
}

int FieldEditor::cursor_for_column(int column) const {
  const auto it = std::lower_bound(edits_.begin(), edits_.end(), column);
  return static_cast<int>(it - edits_.begin());
}

FieldEditor::Outcome FieldEditor::type(std::uint8_t c) {
  const int n = edit_count();
  if (cursor_ >= n) return Outcome::Refused;
  const auto stored = accept(picture_[edits_[cursor_]], c);
  if (!stored) return Outcome::Refused;
  if (insert_) {
    // Everything from the cursor moves one place right; refuse rather than push a character out
    // of the end or into a position that would not take it.
    if (at(n - 1) != ' ') return Outcome::Refused;
    for (int j = n - 1; j > cursor_; --j)
      if (!fits(j, at(j - 1))) return Outcome::Refused;
    for (int j = n - 1; j > cursor_; --j) buffer_[edits_[j]] = at(j - 1);
  }
  buffer_[edits_[cursor_]] = *stored;
  ++cursor_;
  return Outcome::Changed;
}

FieldEditor::Outcome FieldEditor::remove_at(int k) {
  const int n = edit_count();
  if (k < 0 || k >= n) return Outcome::Refused;
  for (int j = k; j + 1 < n; ++j)
    if (!fits(j, at(j + 1))) return Outcome::Refused;
  for (int j = k; j + 1 < n; ++j) buffer_[edits_[j]] = at(j + 1);
  buffer_[edits_[n - 1]] = ' ';
  cursor_ = k;
  return Outcome::Changed;
}

FieldEditor::Outcome FieldEditor::key(std::uint16_t bios_code) {
  const auto ch = static_cast<std::uint8_t>(bios_code & 0xFF);
  const int n = edit_count();
  if (ch == 0x0D) return Outcome::Finished;
  if (ch == 0x08) return cursor_ > 0 ? remove_at(cursor_ - 1) : Outcome::Refused;
  if (ch >= 0x20) return type(ch);
  if (ch != 0) return Outcome::NotMine;  // Esc, Tab and the other control characters
  switch (bios_code) {
    case pc::bios::Left:
      if (cursor_ == 0) return Outcome::Refused;
      --cursor_;
      return Outcome::Moved;
    case pc::bios::Right:
      if (cursor_ >= n) return Outcome::Refused;
      ++cursor_;
      return Outcome::Moved;
    case pc::bios::Home:
      cursor_ = 0;
      return Outcome::Moved;
    case pc::bios::End: {
      // Just past the last character typed.
      int k = n;
      while (k > 0 && at(k - 1) == ' ') --k;
      cursor_ = k;
      return Outcome::Moved;
    }
    case pc::bios::Insert:
      insert_ = !insert_;
      return Outcome::Toggled;
    case pc::bios::Delete:
      return remove_at(cursor_);
    default:
      return Outcome::NotMine;
  }
}

}  // namespace tk::detail
