#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** The X display's pointer and pixels, driven from outside any window through the
    XTEST extension: the events reach whichever window is under the pointer, as a
    user's would, also a window of another toolkit instance in the same process (the
    plug-in's LV2 UI, which runs its own copy of JUCE inside the host's window).
    Coordinates are the screen's. */
class ScreenInput
{
public:
    /** Opens the display DISPLAY names. */
    ScreenInput();
    ~ScreenInput();
    ScreenInput (const ScreenInput&) = delete;
    ScreenInput& operator= (const ScreenInput&) = delete;

    /** Why the pointer cannot be driven here; empty when it can. */
    std::string problem() const { return why; }

    void moveTo (int x, int y);
    /** Presses the first (left) button where the pointer is, and releases it. */
    void press();
    void release();

    /** The pixels of an area, row by row, as 0xRRGGBB. */
    std::vector<std::uint32_t> grab (int x, int y, int width, int height) const;

private:
    void* display = nullptr;
    std::string why;
};
