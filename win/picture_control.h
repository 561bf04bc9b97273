#pragma once
// A static control that shows a picture the program decoded: centred, alpha-blended over the
// button face. The control is subclassed while the object lives and while the window exists.
#include <windows.h>

#include "win/picture_decoder.h"

namespace quorvi::win {

class PictureControl {
  public:
    PictureControl() = default;
    virtual ~PictureControl();
    PictureControl(const PictureControl&) = delete;
    PictureControl& operator=(const PictureControl&) = delete;

    void attach(HWND control);
    HWND handle() const { return control_; }
    SIZE client_size() const;

    // Draws `picture` from now on and repaints; the caller keeps it alive while it is shown.
    // Null, or an empty picture, leaves the control empty.
    void show(const Picture* picture);

  protected:
    // Messages of the control not handled here go to the control's own procedure.
    virtual LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

  private:
    static LRESULT CALLBACK procedure(HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR id, DWORD_PTR self);
    void detach();
    void paint(HDC dc) const;

    HWND control_ = nullptr;
    const Picture* picture_ = nullptr;
};

}  // namespace quorvi::win
