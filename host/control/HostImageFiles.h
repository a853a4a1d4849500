// Writing images through the host's image libraries: the snapshot's TIFF, and the image files that
// tests and benchmarks place.
#pragma once

#include "PMTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {
enum class ImageFileKind : int32 { kPNG = 1, kJPEG = 2, kTIFF = 4 };

// A pixel as 0xRRGGBBAA.
using ImagePixelSource = std::function<uint32_t(int32 x, int32 y)>;

// Writes a width x height image of the pixels, with `dpi` recorded (0: none recorded) and an alpha
// channel when `alpha` is set (PNG and TIFF). The file is written to a temporary name and swapped in;
// false when it cannot be written.
bool WriteImageFile(const std::string& path, ImageFileKind kind, int32 width, int32 height,
                    const ImagePixelSource& pixel, double dpi = 0, bool alpha = false);
// The same, as bytes in memory (a TIFF for the clipboard).
bool EncodeImage(ImageFileKind kind, int32 width, int32 height, const ImagePixelSource& pixel, double dpi,
                 bool alpha, std::vector<uint8>* bytes);

// A PDF file of the objects given, numbered from 1 (object 1 the catalog), with its cross-reference
// table and a trailer naming object 1 as the root, plus `trailerExtra` (an /Encrypt entry, say).
std::string AssemblePdf(const std::vector<std::string>& objects, const std::string& trailerExtra = "");

// The pixels (0xRRGGBBAA, rows from the top) of a TIFF image held in memory, as the host reads a pasted
// image; false for bytes it cannot read.
bool ReadTIFFPixels(const std::vector<uint8>& bytes, int32* width, int32* height,
                    std::vector<uint32_t>* pixels);

// Placed files are decoded once and their facts kept per path, size and modification time.
// Forgets every file read (a benchmark's cold start).
void ForgetPlacedFiles();
// How many times a file was really decoded since start-up.
int32 CountPlacedFileDecodes();
} // namespace host
