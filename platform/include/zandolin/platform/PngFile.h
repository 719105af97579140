#pragma once
// Pictures of any size as PNG files, for the whole-stage overviews and the
// tests that compare them.

#include <cstdint>
#include <string>
#include <vector>

namespace zandolin::platform {

// argb holds width x height pixels row by row; written opaque.
[[nodiscard]] bool SavePng(const std::string& path, const std::vector<uint32_t>& argb, int width, int height,
                           std::string& error);

// Reads any picture SDL_image knows into ARGB pixels.
[[nodiscard]] bool LoadPng(const std::string& path, std::vector<uint32_t>& argb, int& width, int& height,
                           std::string& error);

}  // namespace zandolin::platform
