#include "OverlayPanel.h"
