#pragma once
// The PDF writer lives in a library of its own (cairo, fontconfig and freetype with it), loaded
// when a PDF printout is made: the conversions, --help and a window that never prints a PDF do
// not map them. The program hands it the printed sheets as UTF-8 lines; it gives the document.

#include <string>
#include <vector>

namespace pc {

// The file name of the library.
inline constexpr const char* kPdfLibrary = "libkeypadspell-pdf.so";

// What the library and the program must agree on; a library of another build is refused.
inline constexpr const char* kPdfInterface = "KeypadSpell PDF writer, interface 1";

// The sheets: each one its lines, in UTF-8, without the blanks at their ends.
using PdfSheets = std::vector<std::vector<std::string>>;

// The functions that the library exports. The writer sets `pdf` to the document, or leaves it
// empty and says why in `error`.
extern "C" {
using PdfInterfaceFn = const char* (*)();
using PdfDocumentFn = void (*)(const PdfSheets* sheets, std::string* pdf, std::string* error);
}
inline constexpr const char* kPdfInterfaceSymbol = "keypadspell_pdf_interface";
inline constexpr const char* kPdfDocumentSymbol = "keypadspell_pdf_document";

}  // namespace pc
