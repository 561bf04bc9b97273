// Decoding with the Windows Imaging Component: pixels arrive premultiplied and top down, icon
// files give their largest image, scaling gives the size asked for, and bytes that are no
// picture give nothing.
#include "win/picture_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/com_apartment_win32.h"
#include "tests/win/picture_fixtures.h"
#include "win/icon_directory.h"

namespace quorvi::win {
namespace {

using fixtures::bytes;

struct Bgra {
    int blue, green, red, alpha;
};

class PictureDecoderTest : public ::testing::Test {
  protected:
    ComApartment apartment_;
};

// The picture's pixels in memory order, after checking that it is the 32-bpp section the painting
// code expects. (Whether rows run top down shows in the pixels: GetObjectW reports a positive
// height either way.)
std::vector<Bgra> pixels_of(HBITMAP bitmap, SIZE size) {
    DIBSECTION section{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof(section), &section), static_cast<int>(sizeof(section)));
    EXPECT_EQ(section.dsBm.bmWidth, size.cx);
    EXPECT_EQ(section.dsBm.bmHeight, size.cy);
    EXPECT_EQ(section.dsBmih.biBitCount, 32);
    std::vector<Bgra> pixels;
    const auto* bits = static_cast<const unsigned char*>(section.dsBm.bmBits);
    for (LONG index = 0; bits && index < size.cx * size.cy; ++index, bits += 4) {
        pixels.push_back(Bgra{bits[0], bits[1], bits[2], bits[3]});
    }
    return pixels;
}

void expect_near(const Bgra& actual, const Bgra& expected, int tolerance, const char* what) {
    EXPECT_LE(std::abs(actual.blue - expected.blue), tolerance) << what << " blue";
    EXPECT_LE(std::abs(actual.green - expected.green), tolerance) << what << " green";
    EXPECT_LE(std::abs(actual.red - expected.red), tolerance) << what << " red";
    EXPECT_LE(std::abs(actual.alpha - expected.alpha), tolerance) << what << " alpha";
}

// An icon resource keeps its images bare, as a DIB of twice the height (colours, then the mask)
// without the file's directory; made an icon file again, it decodes with its transparency.
std::string icon_resource_image() {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = 2;
    header.biHeight = 4;
    header.biPlanes = 1;
    header.biBitCount = 32;
    std::string image(reinterpret_cast<const char*>(&header), sizeof(header));
    // Bottom row first, BGRA: transparent black, opaque green; then opaque red, blue at 128.
    const unsigned char colours[] = {0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 128};
    image.append(reinterpret_cast<const char*>(colours), sizeof(colours));
    image.append(8, '\0');  // the mask: two rows of one 32-bit word
    return icon_file_of_image({SIZE{2, 2}, 32, 7}, image);
}

// Each format decodes to a top-down 32-bpp picture with premultiplied alpha, pixels in their
// order (a tolerance of 1 for the rounding of half and quarter alpha).
TEST_F(PictureDecoderTest, EachFormatGivesPremultipliedPixelsTopDown) {
    const Bgra red{0, 0, 255, 255}, green{0, 255, 0, 255}, blue{255, 0, 0, 255};
    const Bgra half_blue{128, 0, 0, 128}, clear{0, 0, 0, 0}, quarter_green{0, 64, 0, 64};
    struct Case {
        const char* what;
        std::string input;
        SIZE size;
        std::vector<Bgra> pixels;
    };
    const Case cases[] = {
        {"PNG with alpha",
         std::string(bytes(fixtures::kAlphaPng)),
         {2, 2},
         {red, half_blue, clear, quarter_green}},
        {"icon file: its largest image",
         std::string(bytes(fixtures::kTwoImageIco)),
         {2, 2},
         {green, green, green, green}},
        {"icon resource image", icon_resource_image(), {2, 2}, {red, half_blue, clear, green}},
        {"bottom-up bitmap", std::string(bytes(fixtures::kRedOverBlueBmp)), {1, 2}, {red, blue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture picture = decode_picture(c.input);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture.size.cx, c.size.cx);
        EXPECT_EQ(picture.size.cy, c.size.cy);
        std::vector<Bgra> pixels = pixels_of(picture.bitmap.get(), c.size);
        ASSERT_EQ(pixels.size(), c.pixels.size());
        for (std::size_t index = 0; index < pixels.size(); ++index) {
            expect_near(pixels[index], c.pixels[index], 1, "pixel");
        }
    }
}

TEST_F(PictureDecoderTest, ScalingGivesTheRequestedOrFittedSize) {
    struct Case {
        SIZE requested;
        PictureFit fit;
        SIZE expected;
    };
    const Case cases[] = {
        {{5, 3}, PictureFit::Stretch, {5, 3}},    {{1, 1}, PictureFit::Stretch, {1, 1}},
        {{6, 3}, PictureFit::KeepAspect, {3, 3}}, {{40, 100}, PictureFit::KeepAspect, {40, 40}},
        {{4, 4}, PictureFit::Stretch, {4, 4}},  // the picture's own size: no scaler
    };
    for (const Case& c : cases) {
        Picture picture = decode_picture(bytes(fixtures::kSolidPng), c.requested, c.fit);
        ASSERT_TRUE(picture) << c.requested.cx << " x " << c.requested.cy;
        EXPECT_EQ(picture.size.cx, c.expected.cx);
        EXPECT_EQ(picture.size.cy, c.expected.cy);
        // A uniform picture stays uniform under any filter: every pixel was written.
        for (const Bgra& pixel : pixels_of(picture.bitmap.get(), picture.size)) {
            expect_near(pixel, {90, 60, 30, 255}, 1, "scaled solid colour");
        }
    }
}

TEST_F(PictureDecoderTest, BytesThatAreNoPictureGiveNothing) {
    std::string_view png = bytes(fixtures::kAlphaPng);
    const std::string_view cases[] = {
        {},
        "not a picture at all",
        png.substr(0, 8),                             // the signature alone
        png.substr(0, png.size() / 2),                // cut inside the pixel data
        bytes(fixtures::kTwoImageIco).substr(0, 40),  // directory without its images
        bytes(fixtures::kWidePng),                    // wider than a picture may be
    };
    for (std::string_view input : cases) {
        SCOPED_TRACE(input.size());
        EXPECT_FALSE(decode_picture(input));
        EXPECT_FALSE(decode_picture(input, SIZE{8, 8}, PictureFit::Stretch));
        EXPECT_FALSE(decode_icon(input, SIZE{16, 16}));
    }
}

TEST_F(PictureDecoderTest, EmptyTargetSizeGivesNothing) {
    EXPECT_FALSE(decode_picture(bytes(fixtures::kSolidPng), SIZE{0, 10}, PictureFit::Stretch));
    EXPECT_FALSE(decode_picture(bytes(fixtures::kSolidPng), SIZE{10, -1}, PictureFit::KeepAspect));
}

// An icon drawn over white shows the picture's colours blended by its alpha exactly once:
// alpha applied twice (premultiplied pixels taken for straight ones) would darken the blue.
TEST_F(PictureDecoderTest, IconDrawsWithItsAlpha) {
    UniqueIcon icon = decode_icon(bytes(fixtures::kAlphaPng), SIZE{2, 2});
    ASSERT_TRUE(icon);

    BITMAPINFO info{};
    info.bmiHeader = {sizeof(info.bmiHeader), 2, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    UniqueBitmap canvas(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDeviceContext dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(canvas && dc);
    std::fill_n(static_cast<std::uint32_t*>(bits), 4, 0x00FFFFFFu);
    {
        SelectedObject selection(dc.get(), canvas.get());
        ASSERT_TRUE(DrawIconEx(dc.get(), 0, 0, icon.get(), 2, 2, 0, nullptr, DI_NORMAL));
        GdiFlush();
    }
    std::vector<Bgra> drawn = pixels_of(canvas.get(), SIZE{2, 2});
    ASSERT_EQ(drawn.size(), 4u);
    auto colour = [](const Bgra& p) { return Bgra{p.blue, p.green, p.red, 0}; };
    expect_near(colour(drawn[0]), {0, 0, 255, 0}, 2, "opaque red");
    expect_near(colour(drawn[1]), {255, 127, 127, 0}, 3, "half blue over white");
    expect_near(colour(drawn[2]), {255, 255, 255, 0}, 2, "transparent");
    expect_near(colour(drawn[3]), {191, 255, 191, 0}, 3, "quarter green over white");
}

TEST_F(PictureDecoderTest, IconHasTheRequestedSize) {
    UniqueIcon icon = decode_icon(bytes(fixtures::kAlphaPng), SIZE{32, 24});
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon.get(), &info));
    UniqueBitmap colour(info.hbmColor);
    UniqueBitmap mask(info.hbmMask);
    BITMAP bitmap{};
    ASSERT_TRUE(GetObjectW(colour.get(), sizeof(bitmap), &bitmap));
    EXPECT_EQ(bitmap.bmWidth, 32);
    EXPECT_EQ(bitmap.bmHeight, 24);
}

}  // namespace
}  // namespace quorvi::win
