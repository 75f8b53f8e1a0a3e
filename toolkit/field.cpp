#include "toolkit/field.hpp"

#include <algorithm>
#include <cstring>

namespace tk::detail {
namespace {

// The control characters, below the blank, are never stored: they are keys, not text.
bool is_control(std::uint8_t c) {
  return c < ' ';
}

}  // namespace

FieldEditor::FieldEditor(std::string_view picture, char* buffer, bool keep_text, bool insert)
    : picture_(picture), buffer_(buffer), insert_(insert) {
  for (int i = 0; i < static_cast<int>(picture_.size()); ++i) {
    if (is_edit(picture_[i])) {
      edits_.push_back(i);
      if (!keep_text || is_control(static_cast<std::uint8_t>(buffer_[i]))) buffer_[i] = ' ';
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
      if (is_control(typed)) return std::nullopt;
      if (typed >= 'a' && typed <= 'z') return static_cast<char>(typed - 'a' + 'A');
      return static_cast<char>(typed);
    case '*':
      if (is_control(typed) || typed == 0x7F) return std::nullopt;
      return static_cast<char>(typed);
    case '%':
      if ((typed >= '0' && typed <= '9') || (typed != 0 && std::strchr("-.()+ ", typed) != nullptr))
        return static_cast<char>(typed);
      return std::nullopt;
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

FieldEditor::Outcome FieldEditor::key(Key key) {
  const int n = edit_count();
  switch (key) {
    case Key::Enter:
      return Outcome::Finished;
    case Key::Backspace:
      return cursor_ > 0 ? remove_at(cursor_ - 1) : Outcome::Refused;
    case Key::Left:
      if (cursor_ == 0) return Outcome::Refused;
      --cursor_;
      return Outcome::Moved;
    case Key::Right:
      if (cursor_ >= n) return Outcome::Refused;
      ++cursor_;
      return Outcome::Moved;
    case Key::Home:
      cursor_ = 0;
      return Outcome::Moved;
    case Key::End: {
      // Just past the last character typed.
      int k = n;
      while (k > 0 && at(k - 1) == ' ') --k;
      cursor_ = k;
      return Outcome::Moved;
    }
    case Key::Insert:
      insert_ = !insert_;
      return Outcome::Toggled;
    case Key::Delete:
      return remove_at(cursor_);
    default:
      break;
  }
  // Esc, Tab, the other control characters and the keys without a character are the caller's.
  const std::uint8_t typed = key_character(key);
  return is_control(typed) ? Outcome::NotMine : type(typed);
}

}  // namespace tk::detail
