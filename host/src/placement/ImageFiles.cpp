// Encoding images through libpng, libjpeg and libtiff, one row at a time, into memory.
#include "HostImageFiles.h"

#include "PersistentFiles.h"

#include <jpeglib.h>
#include <png.h>
// The library's own old integer names would clash with the host's.
#define TIFF_DISABLE_DEPRECATED
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace host {
namespace {
// Splits each packed pixel into bytes, highest byte first: 0x11223344 gives 11 22 33, and 44
// follows only with four channels. The row must already hold width * channels bytes, since nothing
// is resized here.
void FillRow(const ImagePixelSource& pixel, int32 y, int32 width, int channels, std::vector<uint8>* row) {
    for (int32 x = 0; x < width; ++x) {
        const uint32_t value = pixel(x, y);
        uint8* at = row->data() + static_cast<size_t>(x) * channels;
        at[0] = static_cast<uint8>(value >> 24);
        at[1] = static_cast<uint8>(value >> 16);
        at[2] = static_cast<uint8>(value >> 8);
        if (channels == 4)
            at[3] = static_cast<uint8>(value);
    }
}

// libpng gets this both as its I/O pointer and as its error pointer, so it must outlive the write
// struct.
struct PNGSink {
    std::vector<uint8>* bytes;
    jmp_buf jump;
};
void PNGWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<PNGSink*>(png_get_io_ptr(png));
    sink->bytes->insert(sink->bytes->end(), data, data + size);
}
void PNGFlush(png_structp) {}
// libpng requires that an error handler does not return, so this jumps back to the setjmp in
// EncodePNG, which cleans up and returns false.
void PNGFail(png_structp png, png_const_charp) {
    longjmp(static_cast<PNGSink*>(png_get_error_ptr(png))->jump, 1);
}

bool EncodePNG(int32 width, int32 height, const ImagePixelSource& pixel, double dpi, bool alpha,
               std::vector<uint8>* bytes) {
    PNGSink sink{bytes, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, PNGFail, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Made before setjmp, so a jump back finds the row still alive and the return destroys it
    // normally.
    std::vector<uint8> row(static_cast<size_t>(width) * (alpha ? 4 : 3));
    // setjmp first yields 0 and encoding goes on; a later libpng error lands here again with 1.
    // The destroy call accepts null pointers, so the branch also serves a creation that returned
    // null.
    if (!png || !info || setjmp(sink.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, PNGWrite, PNGFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (dpi > 0) {
        // PNG stores whole pixels per metre: 300 dpi is 300 / 0.0254 = 11811.02, stored as 11811.
        const auto perMetre = static_cast<png_uint_32>(std::lround(dpi / 0.0254));
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    for (int32 y = 0; y < height; ++y) {
        FillRow(pixel, y, width, alpha ? 4 : 3, &row);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The manager must stay the first member: libjpeg hands back only a pointer to it, which JPEGExit
// casts to the whole struct to reach the jump buffer.
struct JPEGFail {
    jpeg_error_mgr manager;
    jmp_buf jump;
};
void JPEGExit(j_common_ptr info) {
    longjmp(reinterpret_cast<JPEGFail*>(info->err)->jump, 1);
}

bool EncodeJPEG(int32 width, int32 height, const ImagePixelSource& pixel, double dpi,
                std::vector<uint8>* bytes) {
    jpeg_compress_struct info{};
    JPEGFail failure{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8> row(static_cast<size_t>(width) * 3);
    // This fills in the default handlers, among them an error_exit that ends the process, so the
    // replacement has to come after it.
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JPEGExit;
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    // Given a null buffer and size zero, the library allocates the output itself and leaves
    // freeing it to the caller.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Depends on in_color_space, so that is set first. It also resets quality and density, so the
    // lines that choose those must follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    if (dpi > 0) {
        info.density_unit = 1;
        info.X_density = info.Y_density = static_cast<UINT16>(std::lround(dpi));
    }
    jpeg_start_compress(&info, TRUE);
    // One pointer serves every row, because FillRow overwrites the vector in place and never
    // reallocates it.
    JSAMPROW rows[1] = {row.data()};
    for (int32 y = 0; y < height; ++y) {
        FillRow(pixel, y, width, 3, &row);
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final only once jpeg_finish_compress has run, and the copy must be taken
    // before the free.
    bytes->assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

// A TIFF written into memory through the library's client procedures.
struct TIFFSink {
    std::vector<uint8>* bytes;
    toff_t at = 0;
};
tmsize_t TIFFReadNone(thandle_t, void*, tmsize_t) {
    return 0;
}
tmsize_t TIFFWriteBytes(thandle_t handle, void* data, tmsize_t size) {
    auto* sink = static_cast<TIFFSink*>(handle);
    // Grows the vector only when a write passes its end: 4 bytes at position 10 of 12 extend it to
    // 14, while rewriting earlier bytes keeps the size. A gap left by a seek is filled with zeros.
    if (sink->at + size > sink->bytes->size())
        sink->bytes->resize(sink->at + size);
    std::memcpy(sink->bytes->data() + sink->at, data, static_cast<size_t>(size));
    sink->at += size;
    return size;
}
toff_t TIFFSeekTo(thandle_t handle, toff_t offset, int whence) {
    auto* sink = static_cast<TIFFSink*>(handle);
    // SEEK_SET counts from 0. Seeking past the end only moves the position; the vector grows at
    // the next write.
    const toff_t base = whence == SEEK_CUR ? sink->at : whence == SEEK_END ? sink->bytes->size() : 0;
    sink->at = base + offset;
    return sink->at;
}
int TIFFCloseNone(thandle_t) {
    return 0;
}
toff_t TIFFSizeOf(thandle_t handle) {
    return static_cast<TIFFSink*>(handle)->bytes->size();
}
// Returning 0 tells libtiff that the data cannot be memory-mapped.
int TIFFMapNone(thandle_t, void**, toff_t*) {
    return 0;
}
void TIFFUnmapNone(thandle_t, void*, toff_t) {}
void TIFFQuietWriter(const char*, const char*, va_list) {}

bool EncodeTIFF(int32 width, int32 height, const ImagePixelSource& pixel, double dpi, bool alpha,
                std::vector<uint8>* bytes) {
    // libtiff keeps these handlers for the whole process, not per file. Failures are noticed here
    // through return values instead of messages.
    TIFFSetErrorHandler(TIFFQuietWriter);
    TIFFSetWarningHandler(TIFFQuietWriter);
    TIFFSink sink{bytes, 0};
    TIFF* tiff = TIFFClientOpen("memory", "w", &sink, TIFFReadNone, TIFFWriteBytes, TIFFSeekTo, TIFFCloseNone,
                                TIFFSizeOf, TIFFMapNone, TIFFUnmapNone);
    if (!tiff)
        return false;
    const int channels = alpha ? 4 : 3;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    if (alpha) {
        // Marks the fourth sample as alpha that is not multiplied into the colours, matching the
        // bytes FillRow copies unchanged.
        const uint16_t kinds[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, kinds);
    }
    if (dpi > 0) {
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
    }
    std::vector<uint8> row(static_cast<size_t>(width) * channels);
    bool written = true;
    // Rows go strictly from top to bottom, as LZW strips have to be written in order. A failed row
    // ends the loop, and TIFFClose still releases the handle.
    for (int32 y = 0; y < height && written; ++y) {
        FillRow(pixel, y, width, channels, &row);
        written = TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
    }
    TIFFClose(tiff);
    return written;
}
} // namespace

bool EncodeImage(ImageFileKind kind, int32 width, int32 height, const ImagePixelSource& pixel, double dpi,
                 bool alpha, std::vector<uint8>* bytes) {
    // Cleared before the checks, so refused arguments leave it empty. A later encoder failure can
    // leave part of a file in it, so the bytes count only when the result is true.
    bytes->clear();
    if (width < 1 || height < 1 || !pixel)
        return false;
    switch (kind) {
    case ImageFileKind::kPNG:
        return EncodePNG(width, height, pixel, dpi, alpha, bytes);
    case ImageFileKind::kJPEG:
        // JPEG has no alpha channel, so the flag is dropped and the colour bytes are written as
        // they are.
        return EncodeJPEG(width, height, pixel, dpi, bytes);
    case ImageFileKind::kTIFF:
        return EncodeTIFF(width, height, pixel, dpi, alpha, bytes);
    }
    return false;
}

bool WriteImageFile(const std::string& path, ImageFileKind kind, int32 width, int32 height,
                    const ImagePixelSource& pixel, double dpi, bool alpha) {
    std::vector<uint8> bytes;
    // The && keeps the path untouched when encoding fails.
    return EncodeImage(kind, width, height, pixel, dpi, alpha, &bytes) &&
           WriteFileReplacing(path, std::string(bytes.begin(), bytes.end()));
}
std::string AssemblePdf(const std::vector<std::string>& objects, const std::string& trailerExtra) {
    std::string text = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Each offset is taken before its object is appended. The header is 9 bytes, so object 1
        // starts at 9; with the body <<>> it takes 20 bytes and object 2 starts at 29.
        offsets.push_back(text.size());
        text += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = text.size();
    // Entry 0 is the head of the free list, so two objects give a table of three entries, "0 3".
    text += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // PDF readers find entries by position, so each must be exactly 20 bytes, including the
        // space before the line end.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        text += line;
    }
    const std::string extra = trailerExtra.empty() ? "" : " " + trailerExtra;
    // The root is fixed to object 1, so the first string in objects must be the document catalog.
    return text + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R" + extra +
           " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}
} // namespace host
