#include "pc/printout.hpp"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "pc/cp437.hpp"
#include "pc/printer.hpp"

namespace pc {
namespace {

bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  text.remove_prefix(text.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

bool is_command(std::string_view target) {
  return !target.empty() && target.front() == '|';
}

std::string utf8_line(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

// ---- PDF ----

// A4, in points.
constexpr double kPageWidth = 595.276;
constexpr double kPageHeight = 841.890;
constexpr double kSideMargin = 36.0;                // half an inch each side
constexpr double kLinePitch = 12.0;                 // 6 lines an inch, as on the printer
constexpr char kFontFamily[] = "DejaVu Sans Mono";  // fonts-dejavu-core

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const {
    if (p) Free(p);
  }
};
using Surface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using Context = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
using FontFace =
    std::unique_ptr<cairo_font_face_t, Deleter<cairo_font_face_t, cairo_font_face_destroy>>;
using Pattern = std::unique_ptr<FcPattern, Deleter<FcPattern, FcPatternDestroy>>;

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// DejaVu Sans Mono, or the monospace font that fontconfig offers in its place; nothing when the
// best match is not monospace (the columns would not line up as the printer's do).
FontFace monospace_face(std::string& error) {
  Pattern pattern(FcPatternCreate());
  if (!pattern) return nullptr;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(kFontFamily));
  FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  int spacing = FC_PROPORTIONAL;
  if (!match || FcPatternGetInteger(match.get(), FC_SPACING, 0, &spacing) != FcResultMatch ||
      spacing != FC_MONO) {
    error = std::string("no monospace font found (install the fonts-dejavu-core package for ") +
            kFontFamily + ")";
    return nullptr;
  }
  FontFace face(cairo_ft_font_face_create_for_pattern(match.get()));
  if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS) {
    error = "cannot load the monospace font";
    return nullptr;
  }
  return face;
}

// One line, each character standing in its own column whatever the font's advances, so that the
// columns are the printer's; the text goes with the glyphs, so it can be selected and searched.
void show_line(cairo_t* cr, const std::string& utf8, double left, double baseline, double cell) {
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  cairo_glyph_t* glyphs = nullptr;
  int glyph_count = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int cluster_count = 0;
  cairo_text_cluster_flags_t flags{};
  if (cairo_scaled_font_text_to_glyphs(font, left, baseline, utf8.data(),
                                       static_cast<int>(utf8.size()), &glyphs, &glyph_count,
                                       &clusters, &cluster_count, &flags) != CAIRO_STATUS_SUCCESS) {
    return;
  }
  // Clusters run forwards (no backward flag for left-to-right text); each is one character here.
  int glyph = 0;
  int column = 0;
  for (int c = 0; c < cluster_count; ++c) {
    const double x = left + column * cell;
    const double origin = clusters[c].num_glyphs > 0 ? glyphs[glyph].x : 0.0;
    for (int k = 0; k < clusters[c].num_glyphs; ++k, ++glyph) {
      glyphs[glyph].x = x + (glyphs[glyph].x - origin);
    }
    ++column;
  }
  cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, glyph_count,
                         clusters, cluster_count, flags);
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
}

}  // namespace

std::optional<PrintoutFormat> printout_format_named(std::string_view name) {
  if (name == "raw") return PrintoutFormat::Raw;
  if (name == "text") return PrintoutFormat::Text;
  if (name == "pdf") return PrintoutFormat::Pdf;
  return std::nullopt;
}

PrintoutFormat printout_format_for(std::string_view target, std::optional<PrintoutFormat> asked) {
  if (asked) return *asked;
  if (is_command(target)) return PrintoutFormat::Raw;
  if (ends_with_ignoring_case(target, ".txt")) return PrintoutFormat::Text;
  if (ends_with_ignoring_case(target, ".pdf")) return PrintoutFormat::Pdf;
  return PrintoutFormat::Raw;
}

std::string text_document(const std::vector<PrintedPage>& pages) {
  std::string text;
  for (const PrintedPage& page : pages) {
    for (const std::string& line : page.lines) {
      text += utf8_line(line);
      text += '\n';
    }
    text += '\f';
  }
  return text;
}

std::string pdf_document(const std::vector<PrintedPage>& pages, std::string& error) {
  FontFace face = monospace_face(error);
  if (!face) return {};
  std::string pdf;
  Surface surface(
      cairo_pdf_surface_create_for_stream(append_to_string, &pdf, kPageWidth, kPageHeight));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, "KeypadSpell report");
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "KeypadSpell");
  Context cr(cairo_create(surface.get()));
  cairo_set_font_face(cr.get(), face.get());

  // The size at which 80 advances fill the width between the margins.
  const double cell = (kPageWidth - 2 * kSideMargin) / LinePrinter::kColumns;
  cairo_set_font_size(cr.get(), 1.0);
  cairo_text_extents_t m{};
  cairo_text_extents(cr.get(), "M", &m);
  if (m.x_advance <= 0) {
    error = "the monospace font has no width";
    return {};
  }
  cairo_set_font_size(cr.get(), cell / m.x_advance);
  cairo_font_extents_t font{};
  cairo_font_extents(cr.get(), &font);
  const double top = (kPageHeight - LinePrinter::kLinesPerPage * kLinePitch) / 2;
  const double baseline_in_line = (kLinePitch + font.ascent - font.descent) / 2;

  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  for (const PrintedPage& page : pages) {
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
      if (page.lines[i].empty()) continue;
      show_line(cr.get(), utf8_line(page.lines[i]), kSideMargin,
                top + static_cast<double>(i) * kLinePitch + baseline_in_line, cell);
    }
    cairo_show_page(cr.get());
  }
  cr.reset();
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot make the PDF: ") +
            cairo_status_to_string(cairo_surface_status(surface.get()));
    return {};
  }
  return pdf;
}

bool takes_new_files(std::string_view target) {
  if (is_command(target)) return false;
  struct stat st {};
  const std::string name(target);
  if (::stat(name.c_str(), &st) == 0) return S_ISREG(st.st_mode);
  return errno == ENOENT;
}

std::string next_free_name(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot <= base) dot = name.size();  // ".pdf" alone is a stem
  const std::string stem = name.substr(0, dot), extension = name.substr(dot);
  std::string candidate = name;
  struct stat st {};
  // A name is free when nothing, not even a dangling link, stands there.
  for (unsigned n = 2; ::lstat(candidate.c_str(), &st) == 0; ++n) {
    candidate = stem + "-" + std::to_string(n) + extension;
  }
  return candidate;
}

std::optional<std::string> write_new_file(const std::string& name, std::string_view content) {
  // O_EXCL makes the name ours only when nobody took it meanwhile; a name taken between the look
  // and the open sends us on to the next one.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string candidate = next_free_name(name);
    const int fd =
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    bool ok = true;
    const char* data = content.data();
    std::size_t left = content.size();
    while (ok && left > 0) {
      const ssize_t n = ::write(fd, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        ok = false;
      else
        data += n, left -= static_cast<std::size_t>(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
      ::unlink(candidate.c_str());
      return std::nullopt;
    }
    return candidate;
  }
  return std::nullopt;
}

std::string Printout::document(std::string& error) {
  const std::vector<PrintedPage> pages = printer_.end_job();
  if (format_ == PrintoutFormat::Pdf) return pdf_document(pages, error);
  return text_document(pages);
}

// ---- The printer's side: what end_job hands over ----------------------------------------------

void Printer::set_format(PrintoutFormat format) {
  if (printout_ && !printout_->empty()) deliver_printout();
  printout_ = format == PrintoutFormat::Raw ? nullptr : std::make_unique<Printout>(format);
}

PrintoutFormat Printer::format() const {
  return printout_ ? printout_->format() : PrintoutFormat::Raw;
}

bool Printer::deliver_printout() {
  printout_error_.clear();
  if (printout_->empty()) return true;
  const std::string document = printout_->document(printout_error_);
  if (!printout_error_.empty()) return false;
  if (document.empty()) return true;
  if (printout_->format() == PrintoutFormat::Pdf && takes_new_files(target_)) {
    return write_new_file(target_, document).has_value();
  }
  // A device, a command or a text file takes the document as the raw bytes would go.
  std::unique_ptr<Printout> printout = std::move(printout_);
  const bool ok = write(document);
  printout_ = std::move(printout);
  return ok;
}

std::uint8_t Printer::new_file_status() const {
  // Ready when the new file can be made: its folder is there and writable. Nothing is made under
  // /dev, and nothing is made by the test itself.
  constexpr std::uint8_t kOnLine = 0x10;
  if (target_.rfind("/dev/", 0) == 0) return 0x00;
  const std::size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? kNoError | kOnLine : 0x00;
}

}  // namespace pc
