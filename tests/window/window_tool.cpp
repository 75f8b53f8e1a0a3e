// Helper of the real-window tests and measurements (run_window.sh, measure_window.sh).
//
//   window_tool compare WINDOW.png SCREEN.png [--square] [--size=WxH]
//       Checks that a screenshot of the window shows the 640 x 350 screen SCREEN.png (a headless
//       shot): bars black, and inside the letterboxed picture, with square pixels, every screen
//       pixel a uniform block of its colour; at the 4:3 shape ("sharp bilinear"), every window
//       pixel is the screen pixel under its centre, except that a pixel whose centre lies within
//       reach of the filter from a boundary between two screen pixels may mix the two (four at
//       a corner), and every screen pixel is shown pure somewhere once each covers 2 x 2. For
//       pictures of at least 640 x 350 (smaller ones cannot be sharp).
//   window_tool point X Y W H [--square]
//       The window pixel at the centre of screen pixel (X, Y) in a W x H window.
//   window_tool close WINDOW_ID
//       Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
//   window_tool waitframe WINDOW_NAME [TIMEOUT_S]
//       Waits for a mapped window of that name showing more than one colour; prints the
//       wall-clock time (ns since the epoch) when it first did, and the window's id. Woken by
//       the X server's reports (windows mapped, drawing into them), not by a clock.
//   window_tool latency WINDOW_ID KEYSYM... [--repeat=N] [--pid=PID]
//       Presses and releases each key in turn through XTEST and measures how long until the X
//       server reports the first drawing into the window (DAMAGE); prints each time and the
//       median and worst. Each key must change the picture. With --pid, also the CPU time the
//       process spent on each key (all its threads, until 250 ms after the frame).
//   window_tool waitshot WINDOW_ID OUT.png SCREEN.png [--square] [--size=WxH] [--timeout=S]
//       Waits until the window shows SCREEN.png as compare checks it, looking again each time
//       the X server reports drawing into the window (DAMAGE); keeps the last picture as OUT.png
//       and prints compare's verdict. Exit status 1 when the timeout (10 s) passes first.
//   window_tool pointer WINDOW_ID [shown|hidden] [--timeout=S]
//       Moves the pointer over the window and prints "shown" or "hidden": whether the cursor
//       the server shows there has any visible pixel. Given the expected state, waits for the
//       server's cursor changes until it holds (status 1 when it never does).
//
// Exit status: 0 success, 1 the check failed, 2 bad use or an image that cannot be read.

#include <sys/select.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <png.h>

#include "host/png.hpp"
#include "host/window_geometry.hpp"
#include "pc/display.hpp"

// After our headers: X11's macros (None, Bool, ...) would otherwise rewrite names in them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

// XTEST and DAMAGE, declared here: Debian has their libraries without the -dev packages.
extern "C" {
int XTestFakeKeyEvent(Display*, unsigned int keycode, Bool is_press, unsigned long delay);
typedef XID Damage;
Bool XDamageQueryExtension(Display*, int* event_base, int* error_base);
Damage XDamageCreate(Display*, Drawable, int level);
}
constexpr int kDamageReportRawRectangles = 0;
constexpr int kDamageNotify = 0;

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* at(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
};

bool load(const char* path, Image& image) {
  if (!pc::read_png(path, image.width, image.height, image.rgb)) {
    std::fprintf(stderr, "window_tool: cannot read %s\n", path);
    return false;
  }
  return true;
}

bool same(const std::uint8_t* a, const std::uint8_t* b) {
  return std::memcmp(a, b, 3) == 0;
}

// Each channel of `v` lies within those of a set of pixels (one step of rounding allowed).
bool within(const std::uint8_t* v, std::initializer_list<const std::uint8_t*> set) {
  for (int c = 0; c < 3; ++c) {
    int lo = 255, hi = 0;
    for (const std::uint8_t* p : set) lo = std::min<int>(lo, p[c]), hi = std::max<int>(hi, p[c]);
    if (v[c] < lo - 1 || v[c] > hi + 1) return false;
  }
  return true;
}

// Along one axis of the picture: whether a window pixel's centre is close enough to a boundary
// between two screen pixels for the filter to mix them, and the screen pixel across it. The
// linear stage only shrinks (whole factor k up, then down to `length`), so it mixes two screen
// pixels within half an enlarged pixel, length / (source * k) / 2, of their boundary: at most
// one window pixel per boundary. With an exact factor it mixes nothing.
struct Axis {
  int start, length, source, factor;
  std::optional<int> across(int at, int screen) const {
    if (length == source * factor) return std::nullopt;
    const double centre = at - start + 0.5;
    const double reach = static_cast<double>(length) / (source * factor) / 2 + 0.05;
    for (const int boundary : {screen, screen + 1}) {  // before and after this screen pixel
      if (boundary <= 0 || boundary >= source) continue;
      const double where = static_cast<double>(boundary) * length / source;
      if (std::abs(centre - where) <= reach) return boundary == screen ? screen - 1 : screen + 1;
    }
    return std::nullopt;
  }
};

bool has_flag(int argc, char** argv, int from, const char* flag) {
  for (int i = from; i < argc; ++i)
    if (std::strcmp(argv[i], flag) == 0) return true;
  return false;
}

std::optional<std::string> flag_value(int argc, char** argv, int from, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  for (int i = from; i < argc; ++i)
    if (std::strncmp(argv[i], prefix, n) == 0) return std::string(argv[i] + n);
  return std::nullopt;
}

// The check of `compare`: true when the window's picture shows the screen; `out` says how.
bool matches(const Image& window, const Image& screen, bool square,
             const std::optional<std::string>& size, std::string& out) {
  char line[200];
  if (size) {
    const std::string got = std::to_string(window.width) + "x" + std::to_string(window.height);
    if (got != *size) {
      out = "FAIL: the window is " + got + ", expected " + *size + "\n";
      return false;
    }
  }
  const pc::PixelRect dest = pc::letterbox({window.width, window.height}, square);
  const auto inside = [&](int x, int y) {
    return x >= dest.x && y >= dest.y && x < dest.x + dest.width && y < dest.y + dest.height;
  };

  out.clear();
  long bad = 0, blended = 0;
  const auto report = [&](int x, int y, const char* what) {
    if (++bad <= 10) {
      const std::uint8_t* v = window.at(x, y);
      std::snprintf(line, sizeof line, "  window (%d, %d) = %02X%02X%02X: %s\n", x, y, v[0], v[1],
                    v[2], what);
      out += line;
    }
  };
  std::vector<std::uint8_t> pure(static_cast<std::size_t>(pc::kScreenWidth) * pc::kScreenHeight);
  static constexpr std::uint8_t kBlack[3] = {0, 0, 0};
  const pc::PixelSize k = pc::prescale_factors(dest);
  const Axis columns{dest.x, dest.width, pc::kScreenWidth, k.width};
  const Axis rows{dest.y, dest.height, pc::kScreenHeight, k.height};

  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      const std::uint8_t* v = window.at(x, y);
      if (!inside(x, y)) {
        if (!same(v, kBlack)) report(x, y, "the bars must be black");
        continue;
      }
      const pc::ScreenPoint p = *pc::screen_point(dest, x, y);
      const std::uint8_t* want = screen.at(p.x, p.y);
      if (same(v, want)) {
        pure[static_cast<std::size_t>(p.y) * pc::kScreenWidth + p.x] = 1;
        continue;
      }
      if (square) {
        report(x, y, "differs from the screen pixel under it");
        continue;
      }
      const std::optional<int> nx = columns.across(x, p.x), ny = rows.across(y, p.y);
      bool ok = false;
      if (nx && ny) {
        ok = within(v, {want, screen.at(*nx, p.y), screen.at(p.x, *ny), screen.at(*nx, *ny)});
      } else if (nx) {
        ok = within(v, {want, screen.at(*nx, p.y)});
      } else if (ny) {
        ok = within(v, {want, screen.at(p.x, *ny)});
      }
      if (!ok) {
        report(x, y,
               nx || ny ? "not a mix of the screen pixels at the boundary beside it"
                        : "away from every boundary, yet not the screen pixel under it: blurred");
        continue;
      }
      ++blended;
    }
  }
  // Every screen pixel is shown unmixed somewhere when it covers at least two by two pixels.
  if (dest.width >= 2 * pc::kScreenWidth && dest.height >= 2 * pc::kScreenHeight) {
    for (int y = 0; y < pc::kScreenHeight; ++y) {
      for (int x = 0; x < pc::kScreenWidth; ++x) {
        if (!pure[static_cast<std::size_t>(y) * pc::kScreenWidth + x] && ++bad <= 10) {
          std::snprintf(line, sizeof line, "  screen pixel (%d, %d) is nowhere shown unmixed\n", x,
                        y);
          out += line;
        }
      }
    }
  }
  std::snprintf(line, sizeof line,
                "%s: window %dx%d, picture %dx%d at (%d, %d), %ld blended pixels, %ld faults\n",
                bad == 0 ? "OK" : "FAIL", window.width, window.height, dest.width, dest.height,
                dest.x, dest.y, blended, bad);
  out += line;
  return bad == 0;
}

bool load_screen(const char* path, Image& screen) {
  if (!load(path, screen)) return false;
  if (screen.width != pc::kScreenWidth || screen.height != pc::kScreenHeight) {
    std::fprintf(stderr, "window_tool: %s is %dx%d, not a 640x350 screen\n", path, screen.width,
                 screen.height);
    return false;
  }
  return true;
}

int compare(int argc, char** argv) {
  if (argc < 4) return 2;
  Image window, screen;
  if (!load(argv[2], window) || !load_screen(argv[3], screen)) return 2;
  std::string out;
  const bool ok = matches(window, screen, has_flag(argc, argv, 4, "--square"),
                          flag_value(argc, argv, 4, "--size="), out);
  std::fputs(out.c_str(), stdout);
  return ok ? 0 : 1;
}

bool save_png(const std::string& path, const Image& image) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && setjmp(png_jmpbuf(png)) == 0;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
      png_write_row(png, const_cast<png_bytep>(image.at(0, y)));
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

int point(int argc, char** argv) {
  if (argc < 6) return 2;
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  const int w = std::atoi(argv[4]), h = std::atoi(argv[5]);
  const pc::PixelRect d = pc::letterbox({w, h}, has_flag(argc, argv, 6, "--square"));
  const auto centre = [](int at, int length, int source) {
    return static_cast<int>((2 * static_cast<long long>(at) + 1) * length / (2 * source));
  };
  std::printf("%d %d\n", d.x + centre(x, d.width, pc::kScreenWidth),
              d.y + centre(y, d.height, pc::kScreenHeight));
  return 0;
}

// ---- X11 --------------------------------------------------------------------------------------

// Windows come and go while we look (SDL makes and drops a probe window as it starts): an error
// about a window that has just gone is no reason to stop.
int ignore_x_error(Display*, XErrorEvent*) {
  return 0;
}

Display* open_display() {
  XSetErrorHandler(ignore_x_error);
  Display* display = XOpenDisplay(nullptr);
  if (!display) std::fprintf(stderr, "window_tool: cannot open the X display\n");
  return display;
}

// Raw window contents: enough to tell one picture from another.
std::vector<char> grab(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
    return {};
  }
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<char> bytes(
      image->data, image->data + static_cast<std::size_t>(image->bytes_per_line) * image->height);
  XDestroyImage(image);
  return bytes;
}

bool one_colour(const std::vector<char>& bytes) {
  if (bytes.size() < 4) return true;
  for (std::size_t i = 4; i + 3 < bytes.size(); i += 4) {
    if (std::memcmp(&bytes[i], &bytes[0], 3) != 0) return false;
  }
  return true;
}

std::optional<Window> find_named(Display* display, Window root, const char* name) {
  Window parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    if (XFetchName(display, children[i], &title) && title) {
      if (std::strcmp(title, name) == 0) found = children[i];
      XFree(title);
    }
    if (!found) found = find_named(display, children[i], name);
  }
  if (children) XFree(children);
  return found;
}

long long wall_ns() {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

int close_window(int argc, char** argv) {
  if (argc < 3) return 2;
  Display* display = open_display();
  if (!display) return 2;
  const Window window = std::strtoul(argv[2], nullptr, 0);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &e);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}

// Sleeps until the X server sends something or the deadline passes; false at the deadline.
bool wait_for_event(Display* display, long long deadline) {
  XFlush(display);
  while (XPending(display) == 0) {
    const long long left = deadline - wall_ns();
    if (left <= 0) return false;
    const int fd = ConnectionNumber(display);
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    timeval tv{static_cast<time_t>(left / 1000000000LL),
               static_cast<suseconds_t>(left % 1000000000LL / 1000)};
    select(fd + 1, &fds, nullptr, nullptr, &tv);
  }
  return true;
}

void drain(Display* display) {
  while (XPending(display) > 0) {
    XEvent e;
    XNextEvent(display, &e);
  }
}

// The window's picture as RGB.
std::optional<Image> grab_image(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
    return std::nullopt;
  }
  XImage* x = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                        static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!x) return std::nullopt;
  Image image;
  image.width = x->width;
  image.height = x->height;
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  const auto shift = [](unsigned long mask) {
    int n = 0;
    while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++n;
    return n;
  };
  const int rs = shift(x->red_mask), gs = shift(x->green_mask), bs = shift(x->blue_mask);
  std::uint8_t* out = image.rgb.data();
  for (int y = 0; y < image.height; ++y) {
    for (int i = 0; i < image.width; ++i) {
      const unsigned long p =
          x->bits_per_pixel == 32
              ? reinterpret_cast<const std::uint32_t*>(x->data + static_cast<std::ptrdiff_t>(y) *
                                                                     x->bytes_per_line)[i]
              : XGetPixel(x, i, y);
      *out++ = static_cast<std::uint8_t>(p >> rs);
      *out++ = static_cast<std::uint8_t>(p >> gs);
      *out++ = static_cast<std::uint8_t>(p >> bs);
    }
  }
  XDestroyImage(x);
  return image;
}

// Waits, on the X server's events rather than a clock, until a window of the name is mapped and
// shows more than one colour (its first frame).
int wait_frame(int argc, char** argv) {
  if (argc < 3) return 2;
  const double timeout = argc > 3 ? std::atof(argv[3]) : 20.0;
  Display* display = open_display();
  if (!display) return 2;
  int damage_event = 0, damage_error = 0;
  const bool damage = XDamageQueryExtension(display, &damage_event, &damage_error);
  const long long deadline = wall_ns() + static_cast<long long>(timeout * 1e9);
  // Windows appearing, mapped, renamed or gone: all reported on the root's children.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::optional<Window> watched;
  do {
    drain(display);
    const auto window = find_named(display, DefaultRootWindow(display), argv[2]);
    if (window && window != watched) {
      watched = window;
      XSelectInput(display, *window, StructureNotifyMask | PropertyChangeMask);
      if (damage) XDamageCreate(display, *window, kDamageReportRawRectangles);
      XSync(display, False);
    }
    if (window) {
      const std::vector<char> bytes = grab(display, *window);
      if (!bytes.empty() && !one_colour(bytes)) {
        std::printf("%lld 0x%lx\n", wall_ns(), *window);
        XCloseDisplay(display);
        return 0;
      }
    }
    // Without DAMAGE nothing reports the drawing itself: look again soon.
    if (!damage && window) wait_for_event(display, std::min(deadline, wall_ns() + 5000000LL));
  } while (wait_for_event(display, deadline) || wall_ns() < deadline);
  std::fprintf(stderr, "window_tool: no picture in a window named %s within %.0f s\n", argv[2],
               timeout);
  XCloseDisplay(display);
  return 1;
}

// waitshot WINDOW_ID OUT.png SCREEN.png [--square] [--size=WxH] [--timeout=S]: waits until the
// window shows the screen (as compare checks it), looking again whenever the window is drawn
// into; keeps the window's last picture as OUT.png and prints compare's verdict.
int wait_shot(int argc, char** argv) {
  if (argc < 5) return 2;
  const Window window = std::strtoul(argv[2], nullptr, 0);
  Image screen;
  if (!load_screen(argv[4], screen)) return 2;
  const bool square = has_flag(argc, argv, 5, "--square");
  const auto size = flag_value(argc, argv, 5, "--size=");
  const double timeout = std::atof(flag_value(argc, argv, 5, "--timeout=").value_or("10").c_str());
  Display* display = open_display();
  if (!display) return 2;
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
    std::fprintf(stderr, "window_tool: the X server has no DAMAGE extension\n");
    return 2;
  }
  XDamageCreate(display, window, kDamageReportRawRectangles);
  XSelectInput(display, window, StructureNotifyMask);
  XSync(display, False);
  const long long deadline = wall_ns() + static_cast<long long>(timeout * 1e9);
  std::string verdict = "FAIL: the window could not be read\n";
  std::optional<Image> last;
  bool ok = false;
  do {
    drain(display);
    if (auto image = grab_image(display, window)) {
      ok = matches(*image, screen, square, size, verdict);
      last = std::move(image);
      if (ok) break;
    }
  } while (wait_for_event(display, deadline));
  XCloseDisplay(display);
  if (last && !save_png(argv[3], *last))
    std::fprintf(stderr, "window_tool: cannot write %s\n", argv[3]);
  std::fputs(verdict.c_str(), stdout);
  return ok ? 0 : 1;
}

// Whether the pointer shows over the window: the cursor image the server displays now has any
// pixel that is not transparent. The pointer is moved into the window's middle first.
// With an expected state ("shown" or "hidden"), waits for the server to report cursor changes
// until the pointer is in that state (or --timeout=S passes).
int pointer(int argc, char** argv) {
  if (argc < 3) return 2;
  Display* display = open_display();
  if (!display) return 2;
  const Window window = std::strtoul(argv[2], nullptr, 0);
  const std::string expected = argc > 3 && argv[3][0] != '-' ? argv[3] : "";
  const double timeout = std::atof(flag_value(argc, argv, 3, "--timeout=").value_or("5").c_str());
  int event_base = 0, error_base = 0;
  if (!XFixesQueryExtension(display, &event_base, &error_base)) return 2;
  XFixesSelectCursorInput(display, window, XFixesDisplayCursorNotifyMask);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  XWarpPointer(display, None, window, 0, 0, 0, 0, attributes.width / 2, attributes.height / 2);
  XSync(display, False);
  const long long deadline = wall_ns() + static_cast<long long>(timeout * 1e9);
  std::string seen;
  do {
    drain(display);
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    bool visible = false;
    if (image) {
      for (int i = 0; i < image->width * image->height; ++i)
        if ((image->pixels[i] >> 24) != 0) visible = true;
      XFree(image);
    }
    seen = visible ? "shown" : "hidden";
  } while (!expected.empty() && seen != expected && wait_for_event(display, deadline));
  XCloseDisplay(display);
  std::printf("%s\n", seen.c_str());
  return expected.empty() || seen == expected ? 0 : 1;
}

// CPU time of every thread of a process, in nanoseconds (the first field of each schedstat).
long long cpu_ns(const std::string& pid) {
  long long sum = 0;
  const std::string tasks = "/proc/" + pid + "/task";
  if (DIR* dir = opendir(tasks.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      if (FILE* f = std::fopen((tasks + "/" + entry->d_name + "/schedstat").c_str(), "r")) {
        long long ns = 0;
        if (std::fscanf(f, "%lld", &ns) == 1) sum += ns;
        std::fclose(f);
      }
    }
    closedir(dir);
  }
  return sum;
}

int latency(int argc, char** argv) {
  if (argc < 4) return 2;
  Display* display = open_display();
  if (!display) return 2;
  const Window window = std::strtoul(argv[2], nullptr, 0);
  int repeat = 5;
  if (const auto r = flag_value(argc, argv, 3, "--repeat="))
    repeat = std::max(1, std::atoi(r->c_str()));
  const std::string pid = flag_value(argc, argv, 3, "--pid=").value_or("");
  std::vector<double> cpu;
  std::vector<unsigned> keys;
  for (int i = 3; i < argc; ++i) {
    if (std::strncmp(argv[i], "--", 2) == 0) continue;
    const KeySym sym = XStringToKeysym(argv[i]);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) {
      std::fprintf(stderr, "window_tool: unknown key %s\n", argv[i]);
      return 2;
    }
    keys.push_back(code);
  }
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
    std::fprintf(stderr, "window_tool: the X server has no DAMAGE extension\n");
    return 2;
  }
  // The server reports every drawing into the window: the first report after a key press is
  // the new frame arriving, measured without disturbing the program.
  XDamageCreate(display, window, kDamageReportRawRectangles);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  const auto drain = [&] {
    while (XPending(display) > 0) {
      XEvent e;
      XNextEvent(display, &e);
    }
  };
  std::vector<double> times;
  for (int round = 0; round < repeat; ++round) {
    for (const unsigned key : keys) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the picture settle
      XSync(display, False);
      drain();
      const long long cpu_before = pid.empty() ? 0 : cpu_ns(pid);
      const long long start = wall_ns();
      XTestFakeKeyEvent(display, key, True, CurrentTime);
      XTestFakeKeyEvent(display, key, False, CurrentTime);
      XFlush(display);
      std::optional<double> took;
      const int fd = ConnectionNumber(display);
      while (!took && wall_ns() - start < 2000000000LL) {
        while (!took && XPending(display) > 0) {
          XEvent e;
          XNextEvent(display, &e);
          if (e.type == damage_event + kDamageNotify) took = (wall_ns() - start) / 1e6;
        }
        if (took) break;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        timeval tv{0, 10000};
        select(fd + 1, &fds, nullptr, nullptr, &tv);
      }
      if (!took) {
        std::printf("key %u: no new frame within 2 s\n", key);
        continue;
      }
      times.push_back(*took);
      if (!pid.empty()) {
        // What the program spent on the key: its CPU time until well after the frame (the
        // program idles meanwhile at a fraction of a millisecond a second).
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        cpu.push_back((cpu_ns(pid) - cpu_before) / 1e6);
        std::printf("key %u: new frame after %.2f ms, %.3f ms of CPU\n", key, *took, cpu.back());
      } else {
        std::printf("key %u: new frame after %.2f ms\n", key, *took);
      }
    }
  }
  XCloseDisplay(display);
  if (times.empty()) return 1;
  std::sort(times.begin(), times.end());
  std::printf("latency: median %.1f ms, worst %.1f ms over %zu keys\n", times[times.size() / 2],
              times.back(), times.size());
  if (!cpu.empty()) {
    std::sort(cpu.begin(), cpu.end());
    std::printf("key CPU: median %.3f ms, worst %.3f ms over %zu keys\n", cpu[cpu.size() / 2],
                cpu.back(), cpu.size());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  int status = 2;
  if (command == "compare") {
    status = compare(argc, argv);
  } else if (command == "point") {
    status = point(argc, argv);
  } else if (command == "close") {
    status = close_window(argc, argv);
  } else if (command == "waitframe") {
    status = wait_frame(argc, argv);
  } else if (command == "latency") {
    status = latency(argc, argv);
  } else if (command == "waitshot") {
    status = wait_shot(argc, argv);
  } else if (command == "pointer") {
    status = pointer(argc, argv);
  }
  if (status == 2 && command != "compare" && command != "waitframe" && command != "waitshot") {
    std::fprintf(stderr,
                 "usage: window_tool compare|point|close|waitframe|waitshot|latency|pointer ...\n");
  }
  return status;
}
