#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <string>

/** Tells whether windows can be put on the X display, and if not, why.

    JUCE's window code needs a window manager: without one it sends atom 0 for
    WM_PROTOCOLS and the process dies of an X "BadAtom" error instead of failing the
    test that opened the window. A window manager owns SubstructureRedirect on the
    root window, and X lets one client at a time select it, so asking for it
    ourselves is refused exactly when a manager runs. libX11 is opened at run time,
    as JUCE does, so the tests need no X headers or link. Returns an empty string
    when the display is usable. */
inline std::string desktopProblem()
{
    const auto* name = std::getenv ("DISPLAY");
    if (name == nullptr || *name == '\0')
        return "no X display (DISPLAY is not set): run the tests under scripts/with-display.sh";

    auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return "libX11.so.6 cannot be loaded";

    using Display = void;
    using ErrorHandler = int (*) (Display*, void*);
    const auto open = (Display * (*) (const char*) ) dlsym (x11, "XOpenDisplay");
    const auto close = (int (*) (Display*)) dlsym (x11, "XCloseDisplay");
    const auto root = (unsigned long (*) (Display*)) dlsym (x11, "XDefaultRootWindow");
    const auto selectInput = (int (*) (Display*, unsigned long, long)) dlsym (x11, "XSelectInput");
    const auto sync = (int (*) (Display*, int)) dlsym (x11, "XSync");
    const auto setHandler = (ErrorHandler (*) (ErrorHandler)) dlsym (x11, "XSetErrorHandler");

    std::string problem;

    if (open == nullptr || close == nullptr || root == nullptr || selectInput == nullptr || sync == nullptr ||
        setHandler == nullptr)
    {
        problem = "libX11.so.6 lacks the functions the display check needs";
    }
    else if (auto* display = open (nullptr); display == nullptr)
    {
        problem = std::string ("the X display ") + name + " cannot be opened";
    }
    else
    {
        static bool refused;
        refused = false;
        const auto previous = setHandler (
            [] (Display*, void*) -> int
            {
                refused = true;
                return 0;
            });

        constexpr long substructureRedirectMask = 1L << 20;
        selectInput (display, root (display), substructureRedirectMask);
        sync (display, 0);

        if (!refused)
        {
            // Nobody manages the display; give the selection back at once.
            selectInput (display, root (display), 0);
            sync (display, 0);
            problem = std::string ("the X display ") + name +
                      " has no window manager, and JUCE's windows cannot open without one";
        }

        setHandler (previous);
        close (display);
    }

    dlclose (x11);
    return problem;
}
