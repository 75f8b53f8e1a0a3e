// The PDF writer's own library (see host/pdf_writer.hpp): the printed sheets as a PDF document, A4
// pages, one a sheet, the 80 columns in a monospace font fitted between the margins, 66 lines a
// sheet at 6 lines an inch, text that can be selected and searched.

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <exception>
#include <memory>
#include <string>

#include "host/line_printer.hpp"
#include "host/pdf_writer.hpp"

namespace pc {
namespace {

constexpr int kColumns = LinePrinter::kColumns;
constexpr int kLinesPerPage = LinePrinter::kLinesPerPage;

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

std::string make_pdf(const PdfSheets& sheets, std::string& error) {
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
  const double cell = (kPageWidth - 2 * kSideMargin) / kColumns;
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
  const double top = (kPageHeight - kLinesPerPage * kLinePitch) / 2;
  const double baseline_in_line = (kLinePitch + font.ascent - font.descent) / 2;

  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  for (const std::vector<std::string>& lines : sheets) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      show_line(cr.get(), lines[i], kSideMargin,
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

}  // namespace
}  // namespace pc

extern "C" {

__attribute__((visibility("default"))) const char* keypadspell_pdf_interface() {
  return pc::kPdfInterface;
}

__attribute__((visibility("default"))) void keypadspell_pdf_document(const pc::PdfSheets* sheets,
                                                                     std::string* pdf,
                                                                     std::string* error) {
  try {
    *pdf = pc::make_pdf(*sheets, *error);
  } catch (const std::exception& e) {
    pdf->clear();
    *error = std::string("cannot make the PDF: ") + e.what();
  }
}

}  // extern "C"
