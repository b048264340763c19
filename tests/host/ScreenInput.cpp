/*
 * Drives the X server's pointer through XTEST and reads screen pixels from the root window. The
 * constructor opens the display and records in why the first thing that keeps it from working. The
 * other methods use the display without checking it, so callers look at problem() first.
 */
#include "ScreenInput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace
{
// The header holds the display as void*, so only this file needs Xlib's types.
Display* asDisplay (void* display)
{
    return static_cast<Display*> (display);
}
} // namespace

ScreenInput::ScreenInput()
{
    const auto* name = std::getenv ("DISPLAY");
    if (name == nullptr || *name == '\0')
    {
        why = "no X display (DISPLAY is not set): run the tests under scripts/with-display.sh";
        return;
    }
    // nullptr makes Xlib open the display DISPLAY names. When XTEST is missing, the opened display
    // is still kept, and the destructor closes it.
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        why = std::string ("the X display ") + name + " does not open";
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension (asDisplay (display), &event, &error, &major, &minor))
        why = "the X server has no XTEST extension";
}

ScreenInput::~ScreenInput()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void ScreenInput::moveTo (int x, int y)
{
    XTestFakeMotionEvent (asDisplay (display), -1, x, y, CurrentTime);
    // XSync waits until the server has handled the fake event, so a following grab or press sees
    // it.
    XSync (asDisplay (display), False);
}

void ScreenInput::press()
{
    XTestFakeButtonEvent (asDisplay (display), Button1, True, CurrentTime);
    XSync (asDisplay (display), False);
}

void ScreenInput::release()
{
    XTestFakeButtonEvent (asDisplay (display), Button1, False, CurrentTime);
    XSync (asDisplay (display), False);
}

std::vector<std::uint32_t> ScreenInput::grab (int x, int y, int width, int height) const
{
    std::vector<std::uint32_t> pixels;
    auto* d = asDisplay (display);
    auto* image = XGetImage (d, DefaultRootWindow (d), x, y, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    pixels.reserve ((std::size_t) (width * height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back ((std::uint32_t) XGetPixel (image, column, row) & 0xffffffu);
    XDestroyImage (image);
    return pixels;
}
