/*
 * Swaps between two pictures decoded for the control's size: each mouse move shows the hovered one
 * and restarts a timer, and the timer's expiry brings the resting one back.
 */
#include "win/start_icon.h"

namespace quorvi::win {

namespace {

constexpr UINT_PTR kRestTimer = 1;
constexpr UINT kRestAfterMilliseconds = 500;

}  // namespace

void StartIcon::load(std::string_view resting, std::string_view hovered) {
    SIZE area = client_size();
    resting_ = decode_picture(resting, area, PictureFit::KeepAspect);
    hovered_ = decode_picture(hovered, area, PictureFit::KeepAspect);
    // Reloading starts at rest, so a pending timer cannot fire on the new pictures and the next
    // move shows the new hovered one.
    KillTimer(handle(), kRestTimer);
    hovering_ = false;
    show(&resting_);
}

LRESULT StartIcon::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_MOUSEMOVE:
            // Every move restarts the timer: the picture rests only once the mouse has.
            if (!hovering_) {
                hovering_ = true;
                show(&hovered_);
            }
            // SetTimer with the same id replaces the running timer, so the 500 ms count restarts
            // from this move.
            SetTimer(handle(), kRestTimer, kRestAfterMilliseconds, nullptr);
            break;
        case WM_TIMER:
            if (wparam == kRestTimer) {
                // The timer would otherwise repeat, so it is killed at its first expiry; other
                // timers go on to the control.
                KillTimer(handle(), kRestTimer);
                hovering_ = false;
                show(&resting_);
                return 0;
            }
            break;
        default:
            break;
    }
    return PictureControl::handle_message(message, wparam, lparam);
}

}  // namespace quorvi::win
