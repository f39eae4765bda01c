// The libjpeg glue: our own data source (a file read in 4096-byte refills,
// or a block of memory handed over whole), an error handler whose fatal
// exit jumps back to the caller, decoding straight into the rows of bitmaps
// (blue-green-red, as bitmaps store pixels), and the encoder of the clip
// writer.
//
// libjpeg reports fatal errors by calling error_exit, which must not return;
// ours prints the message and longjmps back to the function that set up the
// decompressor. The functions that call setjmp and every callback libjpeg
// can jump out of hold only trivially destructible locals, so the jump
// never skips a destructor; anything with one lives in their callers.
#include "graphics/jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace graphics {
namespace {

constexpr size_t kRefillBytes = 4096;

// Rows asked for per call: a row of blocks is at most 16 rows high.
constexpr int kRowsPerCall = 16;

// Progressive streams can repeat scans over the whole picture; a hostile
// one with thousands of them would keep a load busy for minutes. Real
// encoders write about ten.
constexpr int kMaxScans = 500;

// Our one message beyond the library's own table.
constexpr int kTooManyScans = 1000;
const char* const kAddonMessages[] = {"Progressive JPEG stream has more than 500 scans",
                                      nullptr};

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so libjpeg's pointer is ours
  std::jmp_buf jump;
};

[[noreturn]] void ExitToCaller(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void InstallErrorManager(ErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = ExitToCaller;
  err.pub.addon_message_table = kAddonMessages;
  err.pub.first_addon_message = kTooManyScans;
  err.pub.last_addon_message = kTooManyScans;
}

void LimitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    cinfo->err->msg_code = kTooManyScans;
    (*cinfo->err->error_exit)(cinfo);
  }
}

// ---------------------------------------------------------------------------
// Data source

struct SourceManager {
  jpeg_source_mgr pub;              // first, so libjpeg's pointer is ours
  std::istream* file = nullptr;     // file mode
  const uint8_t* memory = nullptr;  // memory mode: the bytes not yet handed over
  size_t remaining = 0;
  bool anyRead = false;
  JOCTET buffer[kRefillBytes];
};

SourceManager& SourceOf(j_decompress_ptr cinfo) {
  return *reinterpret_cast<SourceManager*>(cinfo->src);
}

// Points the library at the next bytes and tells how many there are.
// Memory is handed over whole, where it lies: libjpeg-turbo decodes a
// block's coefficients on its fast path only while enough bytes are
// buffered for the next MCU, so small refills would send the end of every
// refill through its slow path.
size_t ReadMore(SourceManager& src) {
  if (src.file) {
    src.file->read(reinterpret_cast<char*>(src.buffer), kRefillBytes);
    src.pub.next_input_byte = src.buffer;
    return static_cast<size_t>(src.file->gcount());
  }
  const size_t n = src.remaining;
  src.pub.next_input_byte = src.memory;
  src.memory += n;
  src.remaining = 0;
  return n;
}

void InitSource(j_decompress_ptr cinfo) { SourceOf(cinfo).anyRead = false; }

// Out of data: an empty stream is an error, a truncated one gets an
// end-of-image marker so that what arrived still decodes, as the library's
// own file source does.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  SourceManager& src = SourceOf(cinfo);
  size_t n = ReadMore(src);
  if (n == 0) {
    if (!src.anyRead) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src.buffer[0] = 0xFF;
    src.buffer[1] = JPEG_EOI;
    src.pub.next_input_byte = src.buffer;
    n = 2;
  }
  src.pub.bytes_in_buffer = n;
  src.anyRead = true;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  SourceManager& src = SourceOf(cinfo);
  while (static_cast<unsigned long>(count) > src.pub.bytes_in_buffer) {
    count -= static_cast<long>(src.pub.bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  src.pub.next_input_byte += count;
  src.pub.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void InstallSource(jpeg_decompress_struct& cinfo, SourceManager& src) {
  src.pub.init_source = InitSource;
  src.pub.fill_input_buffer = FillInputBuffer;
  src.pub.skip_input_data = SkipInputData;
  src.pub.resync_to_restart = jpeg_resync_to_restart;
  src.pub.term_source = TermSource;
  src.pub.bytes_in_buffer = 0;
  src.pub.next_input_byte = nullptr;
  cinfo.src = &src.pub;
}

// ---------------------------------------------------------------------------
// Decoding

struct DecodeJob {
  OBitmap* bitmap;
  SourceManager* source;
  const SheetPtr* sheet;  // where a re-created bitmap goes
  bool exactSize;         // refuse a picture of another size instead
};

// Whether a picture of this size could ever get storage; checked before
// libjpeg allocates anything for it.
bool StorableSize(JDIMENSION width, JDIMENSION height) {
  const int64_t pitch = ((int64_t{width} * 24 + 31) & ~int64_t{31}) / 8;
  return width > 0 && height > 0 && pitch * (int64_t{height} + 1) <= kMaxStorageBytes;
}

// Red, green, blue in; blue, green, red out.
void CopySwapped(uint8_t* dst, const uint8_t* src, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, dst += 3, src += 3) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
  }
}

#ifdef JCS_EXTENSIONS
// libjpeg-turbo writes blue-green-red itself, so each scanline goes
// straight into its picture row. Copying out of a row buffer it allocates
// instead costs more than the whole decoding: the library writes rows that
// start on a 32-byte boundary with non-temporal stores, so every row read
// back comes from memory. (The same stores into a picture row that was just
// filled, and so sits in the cache, cost about as much; see StagedRow.)
constexpr J_COLOR_SPACE kOutputSpace = JCS_EXT_BGR;
constexpr bool kSwapRows = false;
#else
constexpr J_COLOR_SPACE kOutputSpace = JCS_RGB;
constexpr bool kSwapRows = true;
#endif

// libjpeg-turbo's vector colour conversion writes a row that starts on a
// 32-byte boundary with non-temporal stores. Into a picture that was just
// filled (its lines in the cache, changed) each such line must first go
// back to memory, and whoever reads the picture next fetches it from
// memory again; that was a tenth of the decoding time. Such rows are
// decoded into staging rows that start 16 bytes past a boundary, which the
// library writes with plain stores, and copied from there.
constexpr uintptr_t kStagingOffset = 16;

bool StagedRow(const uint8_t* target) { return reinterpret_cast<uintptr_t>(target) % 32 == 0; }

void SwapInPlace(uint8_t* row, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, row += 3) std::swap(row[0], row[2]);
}

bool RunDecode(const DecodeJob& job) {
  jpeg_decompress_struct cinfo{};
  ErrorManager err;
  jpeg_progress_mgr progress{};
  InstallErrorManager(err);
  cinfo.err = &err.pub;
  progress.progress_monitor = LimitScans;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = static_cast<long>(kMaxStorageBytes);
  cinfo.progress = &progress;
  InstallSource(cinfo, *job.source);

  jpeg_read_header(&cinfo, TRUE);
  // Grey pictures come out as three equal channels; colour spaces the
  // library cannot turn into RGB (CMYK) end in its error exit.
  cinfo.out_color_space = kOutputSpace;
  OBitmap& bitmap = *job.bitmap;
  const bool sameSize = static_cast<int64_t>(cinfo.image_width) == bitmap.Width() &&
                        static_cast<int64_t>(cinfo.image_height) == bitmap.Height() &&
                        bitmap.HasPixels();
  if (!StorableSize(cinfo.image_width, cinfo.image_height) || (job.exactSize && !sameSize)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }

  jpeg_start_decompress(&cinfo);
  const int width = static_cast<int>(cinfo.output_width);
  const int height = static_cast<int>(cinfo.output_height);
  if (cinfo.output_components != 3 ||
      ((width != bitmap.Width() || height != bitmap.Height() || !bitmap.HasPixels()) &&
       (job.exactSize || !bitmap.Create(width, height, -1, *job.sheet)))) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }

  // Rows the library would write with non-temporal stores go through a
  // staging area it writes with plain ones (see StagedRow), from which they
  // are copied while still in the cache.
  const size_t rowBytes = 3 * static_cast<size_t>(width);
  const size_t stagingPitch = (rowBytes + 31) & ~size_t{31};
  auto* staging = static_cast<uint8_t*>((*cinfo.mem->alloc_large)(
      reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, stagingPitch * kRowsPerCall + 64));
  staging += (kStagingOffset + 32 - reinterpret_cast<uintptr_t>(staging) % 32) % 32;

  // Top row first, into the picture's own rows (stored bottom-up, so each
  // is asked for by its picture row), as many rows a call as the library
  // has ready: it returns after at most one row of blocks.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[kRowsPerCall];
    uint8_t* targets[kRowsPerCall];
    const int first = static_cast<int>(cinfo.output_scanline);
    const int wanted = std::min(kRowsPerCall, height - first);
    for (int i = 0; i < wanted; ++i) {
      targets[i] = bitmap.PixelRow(first + i);
      rows[i] = StagedRow(targets[i]) ? staging + stagingPitch * static_cast<size_t>(i)
                                      : targets[i];
    }
    const int got = static_cast<int>(
        jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(wanted)));
    if (got <= 0) {
      jpeg_destroy_decompress(&cinfo);
      return false;
    }
    for (int i = 0; i < got; ++i) {
      if (rows[i] != targets[i]) std::memcpy(targets[i], rows[i], rowBytes);
      if (kSwapRows) SwapInPlace(targets[i], static_cast<size_t>(width));
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

bool DecodeMemory(OBitmap& bitmap, const uint8_t* bytes, size_t length, const SheetPtr& sheet,
                  bool exactSize) {
  auto source = std::make_unique<SourceManager>();
  source->memory = length ? bytes : nullptr;
  source->remaining = bytes ? length : 0;
  return RunDecode({&bitmap, source.get(), &sheet, exactSize});
}

// ---------------------------------------------------------------------------
// Encoding

struct EncodeResult {
  unsigned char* buffer = nullptr;  // malloc'd by libjpeg's memory destination
  unsigned long size = 0;
};

bool RunEncode(const uint8_t* bgr, int width, int height, size_t stride, int quality,
               EncodeResult& result) {
  jpeg_compress_struct cinfo{};
  ErrorManager err;
  InstallErrorManager(err);
  cinfo.err = &err.pub;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &result.buffer, &result.size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              cinfo.image_width * 3, 1);
  while (cinfo.next_scanline < cinfo.image_height) {
    CopySwapped(row[0], bgr + cinfo.next_scanline * stride, static_cast<size_t>(width));
    jpeg_write_scanlines(&cinfo, row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

bool LoadJpegFile(OBitmap& bitmap, const std::filesystem::path& path, SheetPtr sheet) {
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) return false;
  auto source = std::make_unique<SourceManager>();
  source->file = &file;
  return RunDecode({&bitmap, source.get(), &sheet, false});
}

bool LoadJpegMemory(OBitmap& bitmap, const uint8_t* bytes, size_t length, SheetPtr sheet) {
  return DecodeMemory(bitmap, bytes, length, sheet, false);
}

bool DecodeJpegInto(OBitmap& bitmap, const uint8_t* bytes, size_t length) {
  return DecodeMemory(bitmap, bytes, length, nullptr, true);
}

bool EncodeJpeg(const uint8_t* bgr, int width, int height, size_t stride, int quality,
                std::vector<uint8_t>& out) {
  if (!bgr || width <= 0 || height <= 0 || stride < 3 * static_cast<size_t>(width)) return false;
  EncodeResult result;
  const bool ok = RunEncode(bgr, width, height, stride, std::clamp(quality, 1, 100), result);
  std::unique_ptr<unsigned char, decltype(&std::free)> owned(result.buffer, &std::free);
  if (!ok) return false;
  out.assign(result.buffer, result.buffer + result.size);
  return true;
}

bool EncodeJpeg(const OBitmap& bitmap, int quality, std::vector<uint8_t>& out) {
  if (!bitmap.HasPixels()) return false;
  // Picture rows run bottom-up in storage; gather them top row first.
  const int width = bitmap.Width(), height = bitmap.Height();
  const size_t rowBytes = 3 * static_cast<size_t>(width);
  std::vector<uint8_t> bgr(rowBytes * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::memcpy(bgr.data() + rowBytes * static_cast<size_t>(y), bitmap.PixelRow(y), rowBytes);
  }
  return EncodeJpeg(bgr.data(), width, height, rowBytes, quality, out);
}

}  // namespace graphics
