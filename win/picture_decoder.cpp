/*
 * Decodes image bytes with WIC in one chain: a memory stream over the caller's bytes, a decoder,
 * the frame with the most pixels, a converter to premultiplied BGRA, an optional scaler, and a
 * copy into a new DIB section. Both the decoded size and the requested size are held to
 * kLargestSide, and any failed step yields an empty Picture. decode_icon then undoes the
 * premultiplication and pairs the bitmap with an all-zero mask.
 */
#include "win/picture_decoder.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "win/picture_fit.h"

namespace quorvi::win {

namespace {

using Microsoft::WRL::ComPtr;

// A few kilobytes of compressed data can claim a size whose pixels would not fit in memory.
constexpr UINT kLargestSide = 8192;
// Only an icon file's images are compared for size; an animation's later frames are never needed.
constexpr UINT kFramesCompared = 32;

// The frame with the most pixels.
ComPtr<IWICBitmapFrameDecode> largest_frame(IWICBitmapDecoder* decoder) {
    UINT count = 0;
    if (FAILED(decoder->GetFrameCount(&count))) {
        return {};
    }
    ComPtr<IWICBitmapFrameDecode> largest;
    std::uint64_t largest_area = 0;
    // Frames that fail to load or to report a size are skipped. A frame replaces the current one
    // only with strictly more pixels, so among equal sizes the first wins. No usable frame gives
    // null.
    for (UINT index = 0; index < count && index < kFramesCompared; ++index) {
        ComPtr<IWICBitmapFrameDecode> frame;
        UINT width = 0;
        UINT height = 0;
        if (FAILED(decoder->GetFrame(index, &frame)) || FAILED(frame->GetSize(&width, &height))) {
            continue;
        }
        // The product is taken in 64 bits because two sides near UINT's limit would overflow 32.
        std::uint64_t area = std::uint64_t{width} * height;
        if (area > largest_area) {
            largest = std::move(frame);
            largest_area = area;
        }
    }
    return largest;
}

// The picture as premultiplied BGRA at its own size.
ComPtr<IWICBitmapSource> premultiplied_source(IWICImagingFactory* factory, std::string_view bytes) {
    // InitializeFromMemory takes a DWORD length, so longer input is refused rather than truncated.
    if (bytes.empty() || bytes.size() > MAXDWORD) {
        return {};
    }
    ComPtr<IWICStream> stream;
    // The memory stream only reads, but its signature takes a writable pointer.
    auto* data = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    if (FAILED(factory->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(data, static_cast<DWORD>(bytes.size())))) {
        return {};
    }
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, &decoder))) {
        return {};
    }
    ComPtr<IWICBitmapFrameDecode> frame = largest_frame(decoder.Get());
    ComPtr<IWICFormatConverter> converter;
    if (!frame || FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return {};
    }
    return converter;
}

bool acceptable(UINT width, UINT height) {
    return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide;
}

// Copies `source`'s pixels into a new DIB section; every failure on the way is an empty picture.
Picture copy_to_bitmap(IWICBitmapSource* source) {
    UINT width = 0;
    UINT height = 0;
    if (FAILED(source->GetSize(&width, &height)) || !acceptable(width, height)) {
        return {};
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);  // negative: top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Rows are four bytes per pixel with no padding. kLargestSide keeps the buffer size in range:
    // 8192 * 4 * 8192 is 268,435,456, far below UINT's limit.
    UINT stride = width * 4;
    if (!bitmap ||
        FAILED(source->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)))) {
        return {};
    }
    return Picture{std::move(bitmap), SIZE{static_cast<LONG>(width), static_cast<LONG>(height)}};
}

ComPtr<IWICImagingFactory> imaging_factory() {
    ComPtr<IWICImagingFactory> factory;
    // A failed creation, as when COM is not initialised on the thread, leaves factory null, which
    // decode turns into an empty picture.
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                     IID_PPV_ARGS(&factory));
    return factory;
}

Picture decode(std::string_view bytes, std::optional<std::pair<SIZE, PictureFit>> scaling) {
    ComPtr<IWICImagingFactory> factory = imaging_factory();
    if (!factory) {
        return {};
    }
    ComPtr<IWICBitmapSource> source = premultiplied_source(factory.Get(), bytes);
    UINT width = 0;
    UINT height = 0;
    // The source's own size is checked before any scaling, so a picture too large to decode is
    // refused even when it would be drawn smaller.
    if (!source || FAILED(source->GetSize(&width, &height)) || !acceptable(width, height)) {
        return {};
    }
    if (!scaling) {
        return copy_to_bitmap(source.Get());
    }
    auto [requested, fit] = *scaling;
    // For KeepAspect, a 400 x 200 picture asked for at 100 x 100 gives 100 x 50. Stretch takes the
    // request as it is.
    SIZE size =
        fit == PictureFit::Stretch
            ? requested
            : fitted_size(SIZE{static_cast<LONG>(width), static_cast<LONG>(height)}, requested);
    if (size.cx <= 0 || size.cy <= 0 ||
        !acceptable(static_cast<UINT>(size.cx), static_cast<UINT>(size.cy))) {
        return {};
    }
    // When the target equals the source size, the scaler is skipped and the converted pixels are
    // copied directly.
    if (static_cast<UINT>(size.cx) == width && static_cast<UINT>(size.cy) == height) {
        return copy_to_bitmap(source.Get());
    }
    ComPtr<IWICBitmapScaler> scaler;
    if (FAILED(factory->CreateBitmapScaler(&scaler)) ||
        FAILED(scaler->Initialize(source.Get(), static_cast<UINT>(size.cx),
                                  static_cast<UINT>(size.cy), WICBitmapInterpolationModeFant))) {
        return {};
    }
    return copy_to_bitmap(scaler.Get());
}

// Icons are made from straight alpha, as icon files store it: undo the premultiplication.
void unpremultiply(Picture& picture) {
    DIBSECTION section{};
    // GetObjectW fills a whole DIBSECTION only for a DIB section, so any other bitmap is left
    // untouched.
    if (GetObjectW(picture.bitmap.get(), sizeof(section), &section) != sizeof(section)) {
        return;
    }
    auto* pixel = static_cast<BYTE*>(section.dsBm.bmBits);
    std::size_t count = static_cast<std::size_t>(picture.size.cx) * picture.size.cy;
    for (std::size_t index = 0; index < count; ++index, pixel += 4) {
        unsigned alpha = pixel[3];
        // Alpha 0 would divide by zero and alpha 255 leaves every channel unchanged. Partial alpha
        // rounds to nearest: a channel of 64 at alpha 128 becomes (64 * 255 + 64) / 128 = 128, and
        // values above alpha are clamped to 255.
        if (alpha != 0 && alpha != 255) {
            for (int channel = 0; channel < 3; ++channel) {
                unsigned straight = (pixel[channel] * 255u + alpha / 2) / alpha;
                pixel[channel] = static_cast<BYTE>(std::min(straight, 255u));
            }
        }
    }
}

}  // namespace

Picture decode_picture(std::string_view bytes) {
    return decode(bytes, std::nullopt);
}

Picture decode_picture(std::string_view bytes, SIZE size, PictureFit fit) {
    return decode(bytes, std::pair{size, fit});
}

UniqueIcon decode_icon(std::string_view bytes, SIZE size) {
    Picture picture = decode_picture(bytes, size, PictureFit::Stretch);
    // A zero or negative side already fails in decode, so no mask is built for it.
    if (!picture) {
        return {};
    }
    unpremultiply(picture);
    // The alpha channel decides what shows; the mask only has to exist (rows of whole words).
    std::vector<BYTE> mask_bits(static_cast<std::size_t>((size.cx + 15) / 16 * 2) * size.cy, 0);
    UniqueBitmap mask(CreateBitmap(size.cx, size.cy, 1, 1, mask_bits.data()));
    if (!mask) {
        return {};
    }
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask.get();
    info.hbmColor = picture.bitmap.get();
    return UniqueIcon(CreateIconIndirect(&info));
}

}  // namespace quorvi::win
