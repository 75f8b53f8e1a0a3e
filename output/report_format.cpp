#include "output/report_format.hpp"

namespace ks {

std::string report_page_header(std::string_view entry, int count, int page_number) {
  std::string header = "\rKEYPADSPELL CONVERTER    Telephone Number: ";
  header += entry;
  header += "  ";
  header += std::to_string(count);
  header += " WORDS    page ";
  header += std::to_string(page_number);
  header += " \n\r";
  return header;
}

std::string report_result(std::string_view text) {
  std::string piece(text);
  piece += "  ";
  return piece;
}

std::string_view report_line_end(bool short_list_ended) {
  return short_list_ended ? "\n\r" : "\r";
}

}  // namespace ks
