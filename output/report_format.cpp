#include "output/report_format.hpp"

#include <algorithm>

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

std::string spelling_page_header(std::string_view number, std::string_view count, int page_number) {
  std::string header = "\rKEYPADSPELL CONVERTER    ";
  header.append(number).append("  ").append(count).append(" SPELLINGS    page ");
  return header.append(std::to_string(page_number)).append(" \n\r");
}

int spellings_per_report_line(std::size_t width) {
  return std::max(1, static_cast<int>(kReportRule.size() / (width + 2)));
}

std::string spelling_report_item(std::string_view spelling, std::size_t width) {
  std::string piece(spelling);
  piece.resize(std::max(width, spelling.size()), ' ');
  return piece + "  ";
}

std::string_view report_line_end(bool short_list_ended) {
  return short_list_ended ? "\n\r" : "\r";
}

}  // namespace ks
