#include "host/png_file.hpp"

#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/png.hpp"

namespace pc {
namespace {

// A picture of the simplified API, as libpng wants it before a write.
png_image image_of(int width, int height, png_uint_32 format) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  return image;
}

}  // namespace

bool write_indexed_png(const std::string& path, int width, int height, const std::uint8_t* indices,
                       const std::uint8_t* colourmap, std::string* error) {
  const auto failed = [error](const char* why) {
    if (error != nullptr) *error = why;
    return false;
  };
  png_image image = image_of(width, height, PNG_FORMAT_RGB_COLORMAP);
  image.colormap_entries = 16;

  // Written beside the target and renamed over it, so that a failure never leaves half a file.
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return failed(std::strerror(errno));
  // mkstemp creates the file for its owner only; a screenshot is an ordinary file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int why = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return failed(std::strerror(why));
  }
  const bool made = png_image_write_to_stdio(&image, file, 0, indices, width, colourmap) != 0;
  png_image_free(&image);
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  const int close_why = errno;
  const bool renamed = made && closed && std::rename(temporary.c_str(), path.c_str()) == 0;
  const int rename_why = errno;
  if (renamed) return true;
  ::unlink(temporary.c_str());
  if (!made) return failed("the picture could not be written (the disk may be full)");
  return failed(std::strerror(!closed ? close_why : rename_why));
}

bool write_rgba_png(const std::string& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return false;
  png_image image = image_of(width, height, PNG_FORMAT_RGBA);
  const std::string temporary = path + ".part";
  bool ok = png_image_write_to_file(&image, temporary.c_str(), 0, rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

bool read_png(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgb) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgb = std::move(pixels);
  return true;
}

}  // namespace pc
