#pragma once
// What the main window's controls say of themselves to someone who does not see them or does not
// know them yet: the buttons' tooltips, and the accessible names of the controls that have no
// caption to be read (pictures and lists).
#include <array>

#include "app/built_in_texts.h"
#include "win/main_window_layout.h"

namespace quorvi::win {

struct ControlDescription {
    ControlId control;
    BuiltInText text;
};

inline constexpr std::array<ControlDescription, 5> kButtonTips{{
    {kCheckButton,
     {"Measure the delay, loss and jitter of every address", "测量每个IP的延迟、丢包和抖动"}},
    {kApplyButton,
     {"Point the entry's domain names at the selected address in the hosts file",
      "在hosts中将当前条目的域名指向选中的IP"}},
    {kCleanButton,
     {"Remove the entry's domain names from the hosts file", "从hosts中删除当前条目的域名"}},
    {kHostsNotepadButton, {"Open the hosts file in Notepad", "用记事本打开hosts文件"}},
    {kBlogButton, {"Open the about and update page in the browser", "在浏览器中打开关于/更新页面"}},
}};

inline constexpr std::array<ControlDescription, 4> kAccessibleNames{{
    {kStartIcon, {"Menu", "菜单"}},
    {kAdvertPicture, {"Advert: opens its web page in the browser", "广告：在浏览器中打开其网页"}},
    {kAddressList, {"Addresses of the entry", "当前条目的IP地址"}},
    {kNoticeList, {"Notices and the entry's domain names", "提示与当前条目的域名"}},
}};

}  // namespace quorvi::win
