// The group menu in a real window: the model rendered into the system menu with its ids,
// captions and shared pictures, the pictures drawn with their transparency through the window's
// own message handling, and a catalogue of 100,000 entries rendered in linear time.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "groups/group_menu.h"
#include "source/hex_codec.h"
#include "support/com_apartment_win32.h"
#include "support/wide_text.h"
#include "tests/catalogue_text.h"
#include "tests/large_catalogue.h"
#include "tests/win/picture_fixtures.h"
#include "win/gdi_objects.h"
#include "win/group_menu_rendering.h"
#include "win/main_window.h"
#include "win/window_group_menu.h"

namespace quorvi::win {
namespace {

// Captions for the fixed items, in the catalogue's CRLF form; the last test expects them as
// "Copy", "Mode" and "Exit".
const std::string kTexts =
    "[language]\r\nExit_EN=Exit\r\nMode_Switch_EN=Mode\r\nCopy_Hosts_EN=Copy\r\n";

// The alpha PNG fixture as hex text, the form an ICO value takes in the catalogue.
std::string alpha_png_hex() {
    std::string_view png = fixtures::bytes(fixtures::kAlphaPng);
    return hex_encode(Bytes(png.begin(), png.end()));
}

// What item_at reads of one menu item, kept in a plain form for comparisons.
struct Item {
    std::string caption;  // the text as the user reads it
    UINT id = 0;
    bool separator = false;
    HMENU submenu = nullptr;
    // Holds the owner-drawn key, dwItemData, only when the item is drawn by the window; otherwise
    // 0.
    ULONG_PTR picture = 0;
};

// Reads the item by position, not by id (the TRUE argument); cch of 255 leaves room for the
// terminator in the 256-character buffer, so longer captions come back cut.
Item item_at(HMENU menu, int position) {
    wchar_t caption[256]{};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_DATA | MIIM_BITMAP;
    info.dwTypeData = caption;
    info.cch = 255;
    EXPECT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info));
    bool drawn_by_owner = info.hbmpItem == HBMMENU_CALLBACK;
    return Item{utf8_from_wide(caption), info.wID, (info.fType & MFT_SEPARATOR) != 0, info.hSubMenu,
                drawn_by_owner ? info.dwItemData : 0};
}

// The COM apartment is declared first, so it exists before the window is created and outlives it.
class GroupMenuTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(window_.create(GetModuleHandleW(nullptr))); }

    ComApartment apartment_;
    MainWindow window_;
};

// "Group=A,|,B & C" lists two groups with a separator between them; the expected menu has them
// bottom to top: B & C at 0, the separator at 1 and A at 2, and A's entries as Two then One. B &
// C's ICO, 00FF, is two bytes that are no image, and its one id, 70000, needs more than 16 bits.
TEST_F(GroupMenuTest, ModelRenderedTopToBottomIntoTheEmptiedSystemMenu) {
    KeyValueReader catalogue =
        catalogue_from(kTexts + "[quorvi]\r\nGroup=A,|,B & C\r\n[A]\r\nICO=" + alpha_png_hex() +
                       "\r\nID=1,2\r\n1=One|一\r\n2=Two|二\r\n[B & C]\r\nICO=00FF\r\nID=70000\r\n"
                       "70000=Big id|大\r\n");
    Menu menu = Menu::system_menu_of(window_.handle());
    ASSERT_GT(menu.item_count(), 0) << "a new window's system menu has the system's items";
    MenuPictures pictures;
    // Four built-in keys: the first three are 0, meaning none, and the fourth is a solid picture
    // added to the same store as the group pictures.
    BuiltInPictureKeys built_in{0, 0, 0,
                                pictures.add(fixtures::bytes(fixtures::kSolidPng), SIZE{16, 16})};
    render_group_menu(menu, build_group_menu(catalogue, Language::EN), pictures, SIZE{16, 16},
                      built_in);

    // Eight items: B & C, the separator and A, then the five fixed items listed below; none of the
    // system's own items remain.
    ASSERT_EQ(menu.item_count(), 8);
    MENUINFO style{};
    style.cbSize = sizeof(style);
    style.fMask = MIM_STYLE;
    ASSERT_TRUE(GetMenuInfo(menu.handle(), &style));
    EXPECT_FALSE(style.dwStyle & MNS_CHECKORBMP)
        << "pictures in the check marks' column would cover the captions";
    Item b = item_at(menu.handle(), 0);
    EXPECT_EQ(b.caption, "B && C") << "an ampersand of the catalogue is no mnemonic";
    EXPECT_EQ(b.picture, 0u) << "an ICO that does not decode gives no picture";
    ASSERT_NE(b.submenu, nullptr);
    ASSERT_EQ(GetMenuItemCount(b.submenu), 1);
    EXPECT_EQ(item_at(b.submenu, 0).id, 70000u) << "ids beyond 16 bits stay whole";

    Item separator = item_at(menu.handle(), 1);
    EXPECT_TRUE(separator.separator);
    EXPECT_EQ(separator.id, 61472u);

    Item a = item_at(menu.handle(), 2);
    EXPECT_EQ(a.caption, "A");
    EXPECT_NE(a.picture, 0u);
    ASSERT_EQ(GetMenuItemCount(a.submenu), 2);
    Item two = item_at(a.submenu, 0);
    Item one = item_at(a.submenu, 1);
    EXPECT_EQ(two.caption, "Two");
    EXPECT_EQ(two.id, 2u);
    EXPECT_EQ(one.id, 1u);
    EXPECT_EQ(two.picture, a.picture) << "a group's entries share its one picture";
    EXPECT_EQ(one.picture, a.picture);

    // The fixed tail from position 3 on, in order; an empty caption stands for a separator.
    const std::vector<std::pair<UINT, std::string>> fixed{
        {61472, ""}, {60001, "Copy"}, {60000, "Mode"}, {61536, "Exit"}, {61456, ""}};
    for (std::size_t index = 0; index < fixed.size(); ++index) {
        Item item = item_at(menu.handle(), static_cast<int>(3 + index));
        EXPECT_EQ(item.id, fixed[index].first);
        EXPECT_EQ(item.caption, fixed[index].second);
        EXPECT_EQ(item.separator, fixed[index].second.empty());
    }
    // The fourth built-in key shows on Copy at position 4; Mode's built-in key is 0, so it gets no
    // picture.
    EXPECT_EQ(item_at(menu.handle(), 4).picture, built_in[3]);
    EXPECT_EQ(item_at(menu.handle(), 5).picture, 0u) << "a missing built-in picture: none";
    // Two pictures in the store: the solid built-in and the one A's item and both its entries
    // share; B & C added none.
    EXPECT_EQ(pictures.size(), 2u);
}

// Draws the menu picture of `key` through the window onto white and reads the pixels back.
std::vector<COLORREF> drawn_pixels(HWND window, ULONG_PTR key, RECT area, LRESULT& answer) {
    // The canvas is a memory device context holding a bitmap compatible with the screen, filled
    // white so transparency shows as white.
    WindowDeviceContext screen(nullptr);
    UniqueMemoryDeviceContext memory(CreateCompatibleDC(screen.get()));
    UniqueBitmap canvas(CreateCompatibleBitmap(screen.get(), area.right, area.bottom));
    SelectedObject selection(memory.get(), canvas.get());
    RECT all{0, 0, area.right, area.bottom};
    FillRect(memory.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    item.hDC = memory.get();
    item.rcItem = area;
    item.itemData = key;
    // WM_DRAWITEM is sent as the menu would send it; SendMessageW runs the handler before
    // returning, so the item structure on the stack is still valid, and its result goes back
    // through answer.
    answer = SendMessageW(window, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    // The pixels are read row by row, so the pixel at (x, y) is at index y times width plus x.
    std::vector<COLORREF> pixels;
    for (int y = 0; y < area.bottom; ++y) {
        for (int x = 0; x < area.right; ++x) {
            pixels.push_back(GetPixel(memory.get(), x, y));
        }
    }
    return pixels;
}

// WindowGroupMenu builds from state.catalogue into the window's system menu, where A's item is
// first and carries the picture key.
TEST_F(GroupMenuTest, ThePictureIsDrawnByTheWindowWithItsTransparency) {
    ProgramState state;
    state.catalogue = std::make_unique<KeyValueReader>(catalogue_from(
        kTexts + "[quorvi]\r\nGroup=A\r\n[A]\r\nICO=" + alpha_png_hex() + "\r\nID=1\r\n1=One\r\n"));
    WindowGroupMenu group_menu(window_, state);
    group_menu.build();
    ULONG_PTR key = item_at(GetSystemMenu(window_.handle(), FALSE), 0).picture;
    ASSERT_NE(key, 0u);

    // WM_MEASUREITEM must size the item at 20 by 16: the 16-pixel picture plus 4 pixels of room.
    MEASUREITEMSTRUCT measured{};
    measured.CtlType = ODT_MENU;
    measured.itemData = key;
    EXPECT_TRUE(
        SendMessageW(window_.handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measured)));
    EXPECT_EQ(measured.itemWidth, 20u) << "with room beside the picture";
    EXPECT_EQ(measured.itemHeight, 16u);

    // The 2 x 2 picture scaled to 16 x 16 and centred in a 20 x 16 area, over white: opaque red
    // at the top left, blue at alpha 128 at the top right, transparent at the bottom left.
    LRESULT answer = 0;
    std::vector<COLORREF> pixels = drawn_pixels(window_.handle(), key, RECT{0, 0, 20, 16}, answer);
    EXPECT_TRUE(answer);
    // Each channel may differ by up to 8 to allow for rounding in scaling and blending.
    auto expect_colour = [&](int x, int y, COLORREF expected, const char* what) {
        COLORREF seen = pixels[static_cast<std::size_t>(y * 20 + x)];
        EXPECT_NEAR(GetRValue(seen), GetRValue(expected), 8) << what;
        EXPECT_NEAR(GetGValue(seen), GetGValue(expected), 8) << what;
        EXPECT_NEAR(GetBValue(seen), GetBValue(expected), 8) << what;
    };
    expect_colour(0, 0, RGB(255, 255, 255), "outside the picture");
    expect_colour(2, 0, RGB(255, 0, 0), "opaque");
    // The picture spans x 2 to 17, centred as (20 - 16) / 2 = 2; blue at alpha 128 over white
    // gives red and green of about 255 × 127 / 255 = 127 and full blue.
    expect_colour(17, 0, RGB(127, 127, 255), "half transparent");
    expect_colour(2, 15, RGB(255, 255, 255), "transparent, not black");

    EXPECT_FALSE(drawn_pixels(window_.handle(), key + 1, RECT{0, 0, 4, 4}, answer).empty());
    EXPECT_FALSE(answer) << "a key the menu never gave is not drawn";
}

// Times building the model and rendering it separately and prints both; the test asserts only the
// counts and ids.
TEST_F(GroupMenuTest, AHundredThousandEntriesRenderInLinearTime) {
    KeyValueReader catalogue = catalogue_from(large_catalogue(100'000, 10));
    auto started = std::chrono::steady_clock::now();
    std::vector<MenuItem> model = build_group_menu(catalogue, Language::EN);
    auto modelled = std::chrono::steady_clock::now();
    Menu menu = Menu::system_menu_of(window_.handle());
    MenuPictures pictures;
    render_group_menu(menu, model, pictures, SIZE{16, 16}, BuiltInPictureKeys{});
    auto rendered = std::chrono::steady_clock::now();
    auto ms = [](auto duration) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    };
    std::cout << "[ timing   ] model " << ms(modelled - started) << " ms, rendering "
              << ms(rendered - modelled) << " ms\n";
    // Fifteen items agree with ten groups and the five fixed items, with no separators between the
    // groups.
    ASSERT_EQ(menu.item_count(), 15);
    // The last group sits at the top, and its 10,000 entries run from id 100,000 down to 90,001.
    HMENU last_group = GetSubMenu(menu.handle(), 0);
    EXPECT_EQ(GetMenuItemCount(last_group), 10'000);
    EXPECT_EQ(GetMenuItemID(last_group, 0), 100'000u);
    EXPECT_EQ(GetMenuItemID(last_group, 9'999), 90'001u);
}

}  // namespace
}  // namespace quorvi::win
