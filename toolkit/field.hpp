#pragma once
// The editing model of a formatted input field, apart from drawing: which positions of the
// picture take typing and what each accepts, the cursor among those positions, insert or
// overwrite. The text lives in the caller's buffer, one byte per picture position.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/key.hpp"

namespace tk::detail {

class FieldEditor {
 public:
  enum class Outcome : std::uint8_t {
    NotMine,   // a key the field does not use: the caller gets it
    Moved,     // the cursor moved
    Changed,   // the text changed (and the cursor with it)
    Toggled,   // insert and overwrite swapped
    Refused,   // a key the field uses but cannot take here; nothing changed
    Finished,  // Enter
  };

  // Copies the picture's literal characters into the buffer; blanks the edit positions unless
  // keep_text (kept text has control characters turned into blanks, so that the buffer stays one
  // printable byte per position).
  FieldEditor(std::string_view picture, char* buffer, bool keep_text, bool insert);

  static bool is_edit(char picture_char) {
    return picture_char == '#' || picture_char == '}' || picture_char == '*' || picture_char == '%';
  }
  // What an edit position of that picture character stores for a typed byte, if it takes it.
  static std::optional<char> accept(char picture_char, std::uint8_t typed);

  Outcome key(Key key);

  const std::string& picture() const { return picture_; }
  const char* buffer() const { return buffer_; }
  bool insert_mode() const { return insert_; }
  int edit_count() const { return static_cast<int>(edits_.size()); }
  // 0 .. edit_count(): the edit position the cursor stands on, edit_count() just past the last.
  int cursor() const { return cursor_; }
  void set_cursor(int k);
  // The picture column the cursor is shown in.
  int cursor_column() const;
  // The cursor position for a click on a picture column: the first edit position at or after
  // it, or just past the last.
  int cursor_for_column(int column) const;

 private:
  char at(int k) const { return buffer_[edits_[k]]; }
  // Whether the text could hold `c` at edit position k (a blank fits anywhere).
  bool fits(int k, char c) const;
  Outcome type(std::uint8_t c);
  Outcome remove_at(int k);

  std::string picture_;
  char* buffer_;
  std::vector<int> edits_;  // picture columns of the edit positions
  int cursor_ = 0;
  bool insert_;
};

}  // namespace tk::detail
